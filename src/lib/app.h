#pragma once

namespace pindle {

// The program: start-up, then the event loop until the user quits; answers the exit code.
int run();

// The entry: calls run and nothing else.
int app_main();

}  // namespace pindle
