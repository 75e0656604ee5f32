#include <gtest/gtest.h>

#include <dlfcn.h>
#include <link.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace {

// The game keeps the player's data (preferences, credentials, the store's ledger, caches) under
// the user's home unless WNX_DATA_DIR says otherwise. A test process gets a folder of its own,
// so tests never touch a real player's data and parallel test processes never share a file.
// A death test's child inherits the variable, and with it its parent's folder, which it leaves.
class DataFolder {
public:
    DataFolder()
    {
        if (const char* set = std::getenv("WNX_DATA_DIR"); set && *set) return;
        std::string pattern = (std::filesystem::temp_directory_path() / "wnx-test-data-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) return;
        _folder = pattern;
        ::setenv("WNX_DATA_DIR", pattern.c_str(), 1);
    }
    ~DataFolder()
    {
        if (_folder.empty()) return;
        std::error_code ec;
        std::filesystem::remove_all(_folder, ec);
    }
    DataFolder(const DataFolder&) = delete;
    DataFolder& operator=(const DataFolder&) = delete;

private:
    std::filesystem::path _folder;
};

// Keeps every library loaded at run time mapped until the process ends. Mesa's OpenGL drivers
// unload themselves from exit handlers; LeakSanitizer reports after those and could then not
// name the library that kept an allocation, so tests/lsan.supp could not suppress it by name.
void PinLoadedLibraries()
{
    dl_iterate_phdr(
        [](dl_phdr_info* info, std::size_t, void*) -> int {
            if (info->dlpi_name && *info->dlpi_name) ::dlopen(info->dlpi_name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
            return 0;
        },
        nullptr);
}

// Mesa's software rasteriser starts a thread per core and tears them down from its exit handlers,
// while LeakSanitizer's exit check stops every thread to scan it; a thread leaving during that
// scan has crashed the scan ("Tracer caught signal 11") after a passing test. Drawing on the
// calling thread keeps a test process single-threaded, and with a test process per core the
// extra threads only contended. A run that sets the variable keeps its own value.
void DrawOnTheCallingThread() { ::setenv("LP_NUM_THREADS", "0", 0); }

} // namespace

// LeakSanitizer's exit scan reads the dynamic TLS blocks it saw handed out; a block of a library
// unloaded during the run (a GL driver between two engine resets) then points into unmapped
// memory, and the scan crashed ("Tracer caught signal 11", "DTLS 14 at 0x27a9-...") after a
// passing test whenever a later allocation pattern left that stale record behind. Not tracking
// those blocks skips only the scan of libraries loaded at run time; the environment's
// ASAN_OPTIONS still override this.
extern "C" __attribute__((visibility("default"), used)) const char* __asan_default_options()
{
    return "intercept_tls_get_addr=0";
}

int main(int argc, char** argv)
{
    const DataFolder data;
    DrawOnTheCallingThread();
    // A death test's child runs the test body again from main: the fork-only style does not
    // survive AddressSanitizer's threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    ::testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    PinLoadedLibraries();
    return result;
}
