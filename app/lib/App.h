#ifndef APP_LIB_APP_H
#define APP_LIB_APP_H

#include <memory>

#include "app/lib/AppOptions.h"

namespace app {

// The program: sets up the platform and the engine services, loads the first scene and runs frames
// until the window closes or --frames runs out. Returns the process exit status: 0 for a normal end,
// 1 for bad content or a failure, 2 for a bad input script.
int RunApp(const AppOptions& options);

}  // namespace app

#endif
