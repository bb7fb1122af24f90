# The Android build's libraries, each built for Android from its own sources by its own CMake and
# installed under one prefix (the README's steps), which the android preset puts on CMAKE_FIND_ROOT_PATH.
# The targets keep the names the desktop build gives them, so the modules link the same either way.
find_package(SDL2 REQUIRED CONFIG)
find_package(SDL2_mixer REQUIRED CONFIG)
find_package(glm REQUIRED CONFIG)
find_package(nlohmann_json 3.10 REQUIRED CONFIG)
find_package(box2d REQUIRED CONFIG)
find_package(Bullet REQUIRED CONFIG)
find_package(recastnavigation REQUIRED CONFIG)

add_library(PkgConfig::BULLET INTERFACE IMPORTED)
target_include_directories(PkgConfig::BULLET SYSTEM INTERFACE ${BULLET_ROOT_DIR}/${BULLET_INCLUDE_DIR})
target_link_directories(PkgConfig::BULLET INTERFACE ${BULLET_ROOT_DIR}/${BULLET_LIBRARY_DIRS})
target_link_libraries(PkgConfig::BULLET INTERFACE ${BULLET_LIBRARIES})

# OpenGL ES 3.0 and EGL come with the NDK.
find_library(NS_GLESV3_LIBRARY GLESv3 REQUIRED)
find_library(NS_EGL_LIBRARY EGL REQUIRED)
add_library(PkgConfig::GLES INTERFACE IMPORTED)
target_link_libraries(PkgConfig::GLES INTERFACE ${NS_GLESV3_LIBRARY} ${NS_EGL_LIBRARY})

# stb is headers only: the folder that holds stb/stb_image.h.
find_path(NS_STB_INCLUDE_DIR stb/stb_image.h REQUIRED)
add_library(PkgConfig::STB INTERFACE IMPORTED)
target_include_directories(PkgConfig::STB SYSTEM INTERFACE ${NS_STB_INCLUDE_DIR} ${NS_STB_INCLUDE_DIR}/stb)

add_library(recast_detour INTERFACE)
target_link_libraries(recast_detour INTERFACE RecastNavigation::DetourCrowd RecastNavigation::Detour
                                              RecastNavigation::Recast)
