#ifndef ENGINE_SCENE_FIELDS_H
#define ENGINE_SCENE_FIELDS_H

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace engine {

class Node;
class Component;
class Template;
class FieldVisitor;

// A reference to a node, set from content by path and resolved after the whole file is read.
struct NodeRef {
    Node* node = nullptr;
    Node* get() const { return node; }
    Node* operator->() const { return node; }
    Node& operator*() const { return *node; }
    explicit operator bool() const { return node != nullptr; }
};

// The type-erased side of a component reference: the loader finds a node by path and asks the
// reference which of the node's components it accepts.
class ComponentRefBase {
public:
    // Accepts the component when it is of the reference's type; nullptr clears the reference.
    bool Accept(Component* component) {
        target_ = component == nullptr ? nullptr : cast_(component);
        return target_ != nullptr;
    }

protected:
    using Cast = void* (*)(Component*);
    explicit ComponentRefBase(Cast cast) : cast_(cast) {}
    void* target_ = nullptr;  // the accepted component as the reference's own type

private:
    Cast cast_;
};

// A reference to a component of type T (a class or an interface) on the node a path names. T may be
// incomplete where the reference is declared; it must be complete where one is made.
template <typename T>
class ComponentRef final : public ComponentRefBase {
public:
    ComponentRef() : ComponentRefBase(&CastTo) {}
    explicit ComponentRef(T* target) : ComponentRefBase(&CastTo) { target_ = target; }
    T* get() const { return static_cast<T*>(target_); }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return target_ != nullptr; }
    void Set(T* target) { target_ = target; }

private:
    static void* CastTo(Component* component) { return dynamic_cast<T*>(component); }
};

// A template named in content (content/templates/<name>.json), instantiated at run time.
struct TemplateRef {
    std::shared_ptr<const Template> value;
    const Template* get() const { return value.get(); }
    explicit operator bool() const { return value != nullptr; }
};

// A plain struct whose fields are read from a JSON object (item definitions, patrol points, ...).
class Reflectable {
public:
    virtual ~Reflectable() = default;
    virtual void DescribeFields(FieldVisitor& fields) = 0;
};

class ArrayRef;

// What a field is: a pointer to the member it binds, by kind.
using FieldRef = std::variant<bool*, int*, float*, std::string*, glm::vec2*, glm::vec3*, glm::vec4*,
                              glm::quat*, NodeRef*, ComponentRefBase*, TemplateRef*, Reflectable*, ArrayRef*>;

// A growable list field, seen element by element.
class ArrayRef {
public:
    virtual ~ArrayRef() = default;
    virtual std::size_t Size() const = 0;
    virtual void Resize(std::size_t count) = 0;
    virtual FieldRef Element(std::size_t index) = 0;
};

template <typename T>
class VectorRef final : public ArrayRef {
public:
    explicit VectorRef(std::vector<T>& values) : values_(values) {}
    std::size_t Size() const override { return values_.size(); }
    void Resize(std::size_t count) override { values_.resize(count); }
    FieldRef Element(std::size_t index) override {
        T& element = values_[index];
        if constexpr (std::is_base_of_v<ComponentRefBase, T>) {
            return static_cast<ComponentRefBase*>(&element);
        } else if constexpr (std::is_base_of_v<Reflectable, T>) {
            return static_cast<Reflectable*>(&element);
        } else {
            return &element;
        }
    }

private:
    std::vector<T>& values_;
};

// Components and reflectable structs list their fields once, by their code names:
//   void DescribeFields(FieldVisitor& fields) override { fields("required", required); ... }
// The loader reads them from JSON; other visitors may write or inspect them.
class FieldVisitor {
public:
    virtual ~FieldVisitor() = default;
    virtual void Visit(std::string_view name, FieldRef field) = 0;

    template <typename T>
    void operator()(std::string_view name, T& member) {
        if constexpr (std::is_base_of_v<ComponentRefBase, T>) {
            Visit(name, static_cast<ComponentRefBase*>(&member));
        } else if constexpr (std::is_base_of_v<Reflectable, T>) {
            Visit(name, static_cast<Reflectable*>(&member));
        } else {
            Visit(name, &member);
        }
    }

    template <typename T>
    void operator()(std::string_view name, std::vector<T>& member) {
        VectorRef<T> array(member);
        Visit(name, static_cast<ArrayRef*>(&array));
    }
};

}  // namespace engine

#endif
