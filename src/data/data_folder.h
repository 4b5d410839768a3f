#pragma once
// The folder the progress, the settings and the debug log live in: where it is
// (the XDG rules), one game at a time on it (a lock held for the whole run), and
// opening files in it without following links someone left there.
#include <filesystem>
#include <string>

namespace sprinkle {

// $XDG_DATA_HOME/SprinkleLane/sprinkle-lane when that is an absolute path, else
// ~/.local/share/SprinkleLane/sprinkle-lane; empty when there is no home either.
std::filesystem::path defaultDataFolder();

// Why `dir` cannot be given as the data folder ("" when it can; a missing folder is made).
std::string dataDirProblem(const std::string& dir);

// Why `file` cannot be written as an output ("" when it can): a folder, or no folder to put it in.
std::string outputFileProblem(const std::string& file);

enum class FolderLock { Held, Busy, Failed };

// Makes `dir` and takes the exclusive lock on it until releaseDataFolder() or the end
// of the process. Busy: another copy holds it. Failed: `what` says why.
FolderLock holdDataFolder(const std::filesystem::path& dir, std::string& what);
void releaseDataFolder();
// The folder held now; empty when there is none (nothing is kept).
const std::filesystem::path& heldDataFolder();
inline constexpr const char* kLockFileName = "sprinkle-lane.lock";

// The data folder of a run: `option` is --data-dir ("" for the default). Returns the
// line that stops the run ("" to go on); `busy` tells another copy holds the folder.
// With no place at all to keep progress it says so once and goes on holding none.
std::string takeDataFolderForRun(const std::string& option, bool& busy);

// Opens a file for writing, never through a link and never anything but a regular
// file with a single name (a FIFO, a device or a hard link to another file is refused).
// The file is made or emptied. -1 with errno set on trouble (ELOOP for a link).
int openOwnFileForWriting(const std::filesystem::path& path);

// Whether `path` (resolved) lies inside `folder` (resolved).
bool insideFolder(const std::filesystem::path& path, const std::filesystem::path& folder);

}  // namespace sprinkle
