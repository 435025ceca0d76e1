// Where the output is written and how it is put in place (see OutputFolder).
//
// A cut (the process killed, the power gone) during the placing leaves the
// old OUT_DIR or the new one, never a mix, except inside a mount point. For
// tests, LUMIVAR_BAKE_CUT_AFTER=N kills the process after N steps of the
// placing (each entry carried over or moved in, then the switch).
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "bake_job.h"

namespace bake {

namespace fs = std::filesystem;

namespace {

void placingStep() {
    static long steps = 0;
    static const char* cut = std::getenv("LUMIVAR_BAKE_CUT_AFTER");
    if (cut && ++steps > std::atol(cut)) kill(getpid(), SIGKILL);
}

std::string why(int error) { return std::strerror(error); }

// The pictures an earlier bake's report names as its own: plain file names only.
std::set<std::string> ownFilesOf(const fs::path& report) {
    std::set<std::string> names;
    std::ifstream in(report);
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind(kOwnFilesLine, 0) != 0) continue;
        std::istringstream words(line.substr(std::strlen(kOwnFilesLine)));
        for (std::string w; words >> w;)
            if (w != "." && w != ".." && fs::path(w).filename() == fs::path(w)) names.insert(w);
    }
    return names;
}

bool present(const fs::path& p) {
    std::error_code ec;
    return fs::exists(fs::symlink_status(p, ec));
}

// Swaps two paths in one step where the filesystem can.
int exchange(const fs::path& a, const fs::path& b) {
    return renameat2(AT_FDCWD, a.c_str(), AT_FDCWD, b.c_str(), RENAME_EXCHANGE) == 0 ? 0 : errno;
}

}  // namespace

OutputFolder::~OutputFolder() {
    std::error_code ec;
    if (!staging_.empty() && !placed_) fs::remove_all(staging_, ec);
}

bool OutputFolder::prepare(const Options& options, std::string& error) {
    std::error_code ec;
    fs::path out = fs::absolute(fs::path(options.outDir), ec).lexically_normal();
    if (out.filename().empty()) out = out.parent_path();  // "dir/" and "dir/."
    if (ec || out.filename().empty() || !out.has_parent_path() || out == out.root_path()) {
        error = options.outDir + ": not a folder the output can replace";
        return false;
    }
    out_ = out.string();
    const fs::path parent = out.parent_path();
    struct stat outInfo {};
    const bool present = lstat(out.c_str(), &outInfo) == 0;
    if (present && !S_ISDIR(outInfo.st_mode)) {
        error = options.outDir + " is not a folder";
        return false;
    }
    const fs::path inputFolder = fs::absolute(fs::path(options.input), ec).parent_path();
    if (present && fs::equivalent(out, inputFolder, ec)) {
        // The baked scene would replace its input, and a second bake would
        // then start from the first one's output.
        error = options.outDir + " is the scene's own folder: the baked scene would replace " + options.input +
                "; give another OUT_DIR";
        return false;
    }
    fs::create_directories(parent, ec);
    struct stat parentInfo {};
    if (stat(parent.c_str(), &parentInfo) != 0) {
        error = "cannot make " + parent.string() + ": " + (ec ? ec.message() : why(errno));
        return false;
    }
    // A mount point cannot be renamed, nor can anything be renamed into it
    // from its parent's filesystem: there the output is made inside it.
    inside_ = present && outInfo.st_dev != parentInfo.st_dev;
    const fs::path where = inside_ ? out : parent;
    if (access(where.c_str(), W_OK) != 0 || (present && access(out.c_str(), W_OK) != 0)) {
        error = "cannot write in " + (present && !inside_ && access(where.c_str(), W_OK) == 0 ? out : where).string() +
                ": " + why(errno);
        return false;
    }
    std::string pattern = (where / ".lumivar-bake-XXXXXX").string();
    if (!mkdtemp(pattern.data())) {
        error = "cannot make a folder in " + where.string() + ": " + why(errno);
        return false;
    }
    staging_ = pattern;
    // mkdtemp makes the folder for its owner only; the result is an ordinary
    // folder, or keeps the mode of the folder it replaces.
    const mode_t mask = umask(0);
    umask(mask);
    chmod(staging_.c_str(), present && !inside_ ? (outInfo.st_mode & 07777) : (0777 & ~mask));
    return true;
}

bool OutputFolder::place(const std::string& scene, const std::string& report, std::string& error) {
    std::error_code ec;
    const fs::path out = out_, staging = staging_;
    // Lightmaps of an earlier bake that this one no longer names (an object
    // fewer, another format) would lie about as the scene's.
    std::set<std::string> stale;
    for (const std::string& name : ownFilesOf(out / report))
        if (!present(staging / name)) stale.insert(name);
    if (inside_) {
        // Entry by entry, the scene last: until it moves, the old scene stays.
        std::vector<fs::path> entries;
        for (fs::directory_iterator it(staging, ec), end; !ec && it != end; it.increment(ec))
            if (it->path().filename() != scene) entries.push_back(it->path());
        entries.push_back(staging / scene);
        for (const fs::path& e : entries) {
            fs::rename(e, out / e.filename(), ec);
            if (ec) {
                error = "cannot move " + e.filename().string() + " into " + out.string() + ": " + ec.message();
                return false;
            }
            placingStep();
        }
        for (const std::string& name : stale)
            if (fs::is_regular_file(fs::symlink_status(out / name, ec))) fs::remove(out / name, ec);
        placed_ = true;
        fs::remove_all(staging, ec);
        return true;
    }
    if (!present(out)) {
        fs::rename(staging, out, ec);
        if (ec) {
            error = "cannot move the output to " + out.string() + ": " + ec.message();
            return false;
        }
        placed_ = true;
        return true;
    }
    // The old folder's other files go into the new one, so that one switch
    // replaces the baker's files and keeps the rest.
    for (fs::directory_iterator it(out, ec), end; !ec && it != end; it.increment(ec)) {
        const fs::path to = staging / it->path().filename();
        if (present(to)) continue;
        std::error_code kind;
        if (stale.count(it->path().filename().string()) && fs::is_regular_file(it->symlink_status(kind))) continue;
        std::error_code linked;
        fs::copy(it->path(), to,
                 fs::copy_options::recursive | fs::copy_options::copy_symlinks | fs::copy_options::create_hard_links,
                 linked);
        if (linked) {
            fs::remove_all(to, linked);
            fs::copy(it->path(), to, fs::copy_options::recursive | fs::copy_options::copy_symlinks, linked);
        }
        if (linked) {
            error = "cannot keep " + it->path().string() + " in the new output: " + linked.message();
            return false;
        }
        placingStep();
    }
    if (ec) {
        error = "cannot read " + out.string() + ": " + ec.message();
        return false;
    }
    int failed = exchange(staging, out);
    if (failed == EINVAL || failed == ENOSYS || failed == ENOTSUP) {
        // No exchange on this filesystem: the old folder steps aside first.
        // A cut between the two renames leaves it whole under the aside name.
        const fs::path aside = staging.string() + "-old";
        failed = rename(out.c_str(), aside.c_str()) == 0 ? 0 : errno;
        if (!failed && rename(staging.c_str(), out.c_str()) != 0) {
            failed = errno;
            rename(aside.c_str(), out.c_str());
        }
        if (!failed) staging_ = aside.string();
    }
    if (failed) {
        error = "cannot put the output in place of " + out.string() + ": " + why(failed);
        return false;
    }
    placingStep();
    // The staging path now holds the old folder.
    fs::remove_all(staging_, ec);
    placed_ = true;
    return true;
}

}  // namespace bake
