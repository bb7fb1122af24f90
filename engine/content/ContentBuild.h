/*
 * Turns a JSON object into the fields of a component or nested struct, led by the object that owns
 * the fields: its DescribeFields hands each field to JsonFieldReader, which looks up the key of
 * that name and converts the value to the field's type. A reference cannot be set at that point,
 * since its target may not be built yet, so the field is left empty and a PendingReference goes
 * into the BuildContext for the loader to resolve later. RejectUnknown has to follow
 * DescribeFields, which gathers the names it compares against. A value of the wrong kind ends the
 * read with a ContentError.
 */
#ifndef ENGINE_CONTENT_CONTENTBUILD_H
#define ENGINE_CONTENT_CONTENTBUILD_H

// The content loader's inner parts: what one build knows while it reads, and the reader that fills a
// component's fields from its JSON object. Only ContentLoader.cpp includes this.

#include <limits>
#include <memory>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "engine/content/ContentError.h"
#include "engine/content/ContentLoader.h"
#include "engine/core/HexColour.h"
#include "engine/core/JsonReader.h"
#include "engine/core/Smoothing.h"
#include "engine/scene/Fields.h"

namespace engine {

// A reference read from content, waiting for its target to exist.
struct ContentLoader::PendingReference {
    // One of `node` and `component` is set, by the ReadInto overload that asked for the reference,
    // and it tells which kind of target to look for. Both point straight into the owning
    // component's field, so that component must stay alive until the reference is applied or
    // dropped.
    NodeRef* node = nullptr;
    ComponentRefBase* component = nullptr;
    std::string path;   // without the "@Scene/" prefix
    std::string scene;  // empty: the same file
    std::string file;
    std::string place;
    Node* owner = nullptr;  // the node whose component holds the field
    // Set for a reference read inside a template placed in a file: its path starts at that copy of
    // the template's root (`base`), named in the template `baseName` whatever the copy is called.
    Node* base = nullptr;
    std::string baseName;
};

// What one Build call knows while it reads: where it is, and the references to resolve at its end.
struct BuildContext {
    World& world;
    ContentLoader& loader;
    const ComponentRegistry& registry;
    std::string file;
    // Held by pointer so that a reference keeps its address while the list grows and when it is
    // moved to another list.
    std::vector<std::unique_ptr<ContentLoader::PendingReference>> references;
    Node* owner = nullptr;             // the node whose component is being read
    std::vector<std::string> placing;  // the templates being placed, outermost first, to refuse a cycle
};

// Keeps references to the context and the JSON object, so both must outlive the reader. One reader
// serves one object, because the declared names it gathers belong to that object alone.
class JsonFieldReader final : public FieldVisitor {
public:
    JsonFieldReader(BuildContext& context, const nlohmann::json& object, std::string place)
        : context_(context), object_(object), place_(std::move(place)) {}

    // The name is recorded even when the key is absent. An absent key is no error: the field keeps
    // the value its component was constructed with.
    void Visit(std::string_view name, FieldRef field) override {
        const std::string key(name);
        declared_.insert(key);
        auto found = object_.find(key);
        if (found != object_.end()) {
            Read(*found, field, place_ + "/" + key);
        }
    }

    // Every key of the object must be a declared field (`ignored` ones belong to the caller).
    void RejectUnknown(const std::set<std::string>& ignored, const std::string& owner) const {
        for (const auto& [key, value] : object_.items()) {
            if (declared_.count(key) == 0 && ignored.count(key) == 0) {
                throw ContentError(context_.file, place_ + "/" + key,
                                   std::string("unknown field '").append(key).append("' of ").append(owner));
            }
        }
    }

private:
    [[noreturn]] void Fail(const std::string& place, const std::string& expected,
                           const nlohmann::json& value) const {
        throw ContentError(context_.file, place,
                           "expected " + expected + ", got " + JsonReader::KindName(value));
    }

    template <int N>
    glm::vec<N, float> ReadVector(const nlohmann::json& value, const std::string& place) const {
        if (!value.is_array() || value.size() != N) {
            Fail(place, "an array of " + std::to_string(N) + " numbers", value);
        }
        glm::vec<N, float> out(0.0F);
        for (int i = 0; i < N; ++i) {
            if (!value[i].is_number()) {
                Fail(place + "/" + std::to_string(i), "a number", value[i]);
            }
            out[i] = value[i].get<float>();
        }
        return out;
    }

    void Read(const nlohmann::json& value, FieldRef field, const std::string& place) {
        // The pointer type held in the variant picks the ReadInto overload, so a new field type
        // needs an overload here that accepts it.
        std::visit([&](auto* target) { ReadInto(value, target, place); }, field);
    }

    void ReadInto(const nlohmann::json& value, bool* target, const std::string& place) {
        if (!value.is_boolean()) {
            Fail(place, "a boolean", value);
        }
        *target = value.get<bool>();
    }
    void ReadInto(const nlohmann::json& value, int* target, const std::string& place) {
        if (!value.is_number_integer()) {
            Fail(place, "an integer", value);
        }
        // The parser stores non-negative integers as unsigned, so each sign is tested in its own
        // 64-bit type before narrowing. 3000000000 is unsigned and above 2147483647, so it is
        // refused; 3.0 has already failed above, being a floating-point value.
        const bool fits = value.is_number_unsigned()
                              ? value.get<std::uint64_t>() <= std::numeric_limits<int>::max()
                              : value.get<std::int64_t>() >= std::numeric_limits<int>::min() &&
                                    value.get<std::int64_t>() <= std::numeric_limits<int>::max();
        if (!fits) {
            throw ContentError(context_.file, place, "the integer " + value.dump() + " is out of range");
        }
        *target = value.get<int>();
    }
    void ReadInto(const nlohmann::json& value, float* target, const std::string& place) {
        if (!value.is_number()) {
            Fail(place, "a number", value);
        }
        *target = value.get<float>();
    }
    void ReadInto(const nlohmann::json& value, std::string* target, const std::string& place) {
        if (!value.is_string()) {
            Fail(place, "a string", value);
        }
        *target = value.get<std::string>();
    }
    void ReadInto(const nlohmann::json& value, glm::vec2* target, const std::string& place) {
        *target = ReadVector<2>(value, place);
    }
    void ReadInto(const nlohmann::json& value, glm::vec3* target, const std::string& place) {
        *target = ReadVector<3>(value, place);
    }
    void ReadInto(const nlohmann::json& value, glm::vec4* target, const std::string& place) {
        // A string is taken as a hex colour; anything else must be an array of four numbers, which
        // are stored as given, with no range check.
        if (value.is_string()) {
            auto colour = ParseHexColour(value.get<std::string>());
            if (!colour) {
                throw ContentError(context_.file, place, "a colour must be \"#RRGGBB\" or \"#RRGGBBAA\"");
            }
            *target = *colour;
            return;
        }
        *target = ReadVector<4>(value, place);
    }
    // Content gives rotations as three Euler angles in degrees; the field holds a quaternion.
    void ReadInto(const nlohmann::json& value, glm::quat* target, const std::string& place) {
        *target = FromEulerDegrees(ReadVector<3>(value, place));
    }
    void ReadInto(const nlohmann::json& value, NodeRef* target, const std::string& place) {
        // Emptied first, so the field holds no node both for a JSON null and while the reference
        // waits to be resolved.
        target->node = nullptr;
        if (!value.is_null()) {
            AddReference(value, place).node = target;
        }
    }
    void ReadInto(const nlohmann::json& value, ComponentRefBase* target, const std::string& place) {
        target->Accept(nullptr);
        if (!value.is_null()) {
            AddReference(value, place).component = target;
        }
    }
    void ReadInto(const nlohmann::json& value, TemplateRef* target, const std::string& place) {
        target->value = nullptr;
        if (value.is_null()) {
            return;
        }
        if (!value.is_string()) {
            Fail(place, "a template name", value);
        }
        const std::string name = value.get<std::string>();
        // Finding a template parses its file but builds no nodes, so a component may name the very
        // template it is part of without endless recursion.
        target->value = context_.loader.FindTemplate(name);
        if (!target->value) {
            throw ContentError(context_.file, place, "no template named '" + name + "'");
        }
    }
    void ReadInto(const nlohmann::json& value, Reflectable* target, const std::string& place) {
        if (!value.is_object()) {
            Fail(place, "an object", value);
        }
        // The nested struct gets its own reader, so its field names are checked apart from the
        // outer ones, and its place extends the outer place in error messages.
        JsonFieldReader nested(context_, value, place);
        target->DescribeFields(nested);
        nested.RejectUnknown({}, "this struct");
    }
    void ReadInto(const nlohmann::json& value, ArrayRef* target, const std::string& place) {
        if (!value.is_array()) {
            Fail(place, "an array", value);
        }
        // Sized once, before the first element is read: a reference element leaves its address in
        // a PendingReference, and a later resize could move it.
        target->Resize(value.size());
        for (std::size_t i = 0; i < value.size(); ++i) {
            Read(value[i], target->Element(i), place + "/" + std::to_string(i));
        }
    }

    ContentLoader::PendingReference& AddReference(const nlohmann::json& value, const std::string& place) {
        if (!value.is_string()) {
            Fail(place, "a reference path", value);
        }
        auto reference = std::make_unique<ContentLoader::PendingReference>();
        std::string path = value.get<std::string>();
        if (!path.empty() && path[0] == '@') {
            // In "@Town/Gate/Lock" the slash is at 5, giving the scene "Town" and the path
            // "Gate/Lock". A slash at 1, as in "@/Gate", means an empty scene name and is refused,
            // as is a missing slash.
            const std::size_t slash = path.find('/');
            if (slash == std::string::npos || slash == 1) {
                throw ContentError(context_.file, place,
                                   "a reference to another scene is \"@Scene/Root/...\"");
            }
            reference->scene = path.substr(1, slash - 1);
            path = path.substr(slash + 1);
        }
        reference->path = std::move(path);
        reference->file = context_.file;
        reference->place = place;
        reference->owner = context_.owner;
        context_.references.push_back(std::move(reference));
        // The caller must set `node` or `component` on the result at once, as nothing else records
        // which field is waiting.
        return *context_.references.back();
    }

    BuildContext& context_;
    const nlohmann::json& object_;
    std::string place_;
    std::set<std::string> declared_;
};

}  // namespace engine

#endif
