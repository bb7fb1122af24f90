#ifndef ENGINE_RENDER_DEVICERESOURCE_H
#define ENGINE_RENDER_DEVICERESOURCE_H

#include <cstdint>
#include <memory>

namespace engine {

// What a render device keeps for one of our resources (GL buffers, a texture, a program). The resource
// owns it, so it goes with the resource; the device must outlive every resource it has prepared.
class DeviceResource {
public:
    virtual ~DeviceResource() = default;
};

// The slot a resource lends to the device, with the resource's version: the device prepares again
// when the version moved on since it last did.
struct DeviceSlot {
    std::unique_ptr<DeviceResource> resource;
    std::uint64_t preparedVersion = 0;
};

}  // namespace engine

#endif
