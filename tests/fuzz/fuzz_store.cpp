// Save files of any content: loaded, or reported and set aside, never a crash.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "data/store.h"

// Puts the input bytes on disk as prefs.json, opens a store on that file, then reads and rewrites
// one integer through it.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The process id keeps parallel fuzz workers from wiping each other's directory.
    static const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("sprinkle-fuzz-store-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    {
        // The inner block closes the stream, flushing the bytes before the store opens the file.
        std::ofstream out(dir / "prefs.json", std::ios::binary);
        out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
    }
    sprinkle::Store store(dir / "prefs.json", [](std::string_view) {});
    store.setInt("Level2Lock", store.getInt("Level2Lock") + 1);
    return 0;
}
