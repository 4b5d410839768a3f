// The browser's entry point: the page's query arrives as the command line, and
// the browser's animation frame drives one GameRun::frame() at a time (a
// blocking loop would hang the page; ASYNCIFY would double the download).
#include <emscripten.h>

#include <cstdio>
#include <iostream>

#include "app/runner.h"

namespace {

// The page may offer to play again (there is no quitting a page).
void tellPageEnded(const sprinkle::RunResult& result) {
    if (!result.error.empty()) std::cerr << "sprinkle-lane: " << result.error << "\n";
    EM_ASM({ if (Module.sprinkleEnded) Module.sprinkleEnded($0, UTF8ToString($1)); }, result.exitCode,
           result.error.c_str());
}

void frame(void* arg) {
    auto* run = static_cast<sprinkle::GameRun*>(arg);
    if (run->frame()) return;
    emscripten_cancel_main_loop();
    tellPageEnded(run->finish());
    delete run;
}

}  // namespace

int main(int argc, char** argv) {
    std::string message;
    int code = 0;
    auto options = sprinkle::parseCommandLine(argc, argv, message, code);
    if (!options) {
        (code == 0 ? std::cout : std::cerr) << message << std::flush;
        return code;
    }
    // The page mounts IndexedDB there (SDL's preference folder on the web).
    if (options->dataDir.empty()) options->dataDir = SPRINKLE_WEB_DATA_DIR;
    // trace=console: each line to the browser's console as it happens.
    if (options->trace == "console") options->trace = "/dev/stdout";
    for (auto& line : sprinkle::commandLineWarnings(*options)) std::cerr << "sprinkle-lane: " << line << "\n";
    // The run outlives main: emscripten unwinds main's stack and keeps calling frame().
    auto* run = new sprinkle::GameRun;
    if (!run->start(*options)) {
        auto result = run->finish();
        tellPageEnded(result);
        delete run;
        return result.exitCode;
    }
    emscripten_set_main_loop_arg(frame, run, 0, 1);
    return 0;
}
