/*
 * Gives the Windows tests scratch folders, raw file access, links and a child process to act as a
 * folder's owner. Links are made through Windows first and by POSIX programs where Wine runs the
 * tests, the choice resting on whether Wine's path function is found. The child is steered by
 * pipes: its output is read line by line, closing its input asks it to end, and Kill ends it by
 * force.
 */
#include "platform/system/win32/WinTestSupport.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "platform/system/Paths.h"
#include "platform/system/Stream.h"

namespace fs = std::filesystem;

TScratchFolder::TScratchFolder() {
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    // Process id and test name keep runs apart, so this needs a running test, and a second folder
    // in the same test would empty the first.
    path_ = fs::temp_directory_path() /
            ("tolvex-test-" + std::to_string(::GetCurrentProcessId()) + "-" + test->name());
    fs::remove_all(path_);
    fs::create_directories(path_);
}

TScratchFolder::~TScratchFolder() {
    std::error_code ignored;
    fs::remove_all(path_, ignored);
}

std::string TScratchFolder::operator/(const std::string& name) const {
    return Utf8Of(path_ / PathOf(name));
}

std::string ReadBytes(const fs::path& path) {
    // A file that cannot be opened reads as empty.
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

void WriteBytes(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

namespace {

// Wine's own path of a Windows one, where the program runs under Wine.
std::string UnixPathOf(const fs::path& path) {
    using TUnixName = char* CDECL(LPCWSTR);
    // Windows has no such export, so the result is empty there and callers take that as not
    // running under Wine.
    auto* unixName = reinterpret_cast<TUnixName*>(reinterpret_cast<void*>(
        ::GetProcAddress(::GetModuleHandleW(L"kernel32"), "wine_get_unix_file_name")));
    char* name = unixName ? unixName(fs::absolute(path).c_str()) : nullptr;
    if (!name) return {};
    // Copied first, as the name is on the process heap and is freed next.
    std::string text = name;
    ::HeapFree(::GetProcessHeap(), 0, name);
    return text;
}

// Runs a POSIX program under Wine; false when it cannot be started. Wine's handle of such a
// process tells nothing of its end.
bool RunPosix(const std::wstring& program, std::wstring commandLine) {
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!::CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                          nullptr, &startup, &process))
        return false;
    ::CloseHandle(process.hThread);
    ::CloseHandle(process.hProcess);
    return true;
}

}  // namespace

bool MakeLink(const fs::path& target, const fs::path& link) {
    const DWORD folder = fs::is_directory(target) ? SYMBOLIC_LINK_FLAG_DIRECTORY : 0;
    // Wine's answers yes and makes nothing.
    if (::CreateSymbolicLinkW(link.c_str(), target.c_str(), folder | 0x2 /* unprivileged */) &&
        ::GetFileAttributesW(link.c_str()) != INVALID_FILE_ATTRIBUTES)
        return true;
    const std::string from = UnixPathOf(target), to = UnixPathOf(link);
    if (from.empty() || to.empty()) return false;
    if (!RunPosix(L"/bin/ln", L"ln -s \"" + Wide(from) + L"\" \"" + Wide(to) + L"\"")) return false;
    // Up to 200 waits of 10 ms, about 2 s, for ln to make the link, as its end cannot be waited
    // for.
    for (int wait = 0; wait < 200; ++wait) {
        if (::GetFileAttributesW(link.c_str()) != INVALID_FILE_ATTRIBUTES) return true;
        ::Sleep(10);
    }
    return false;
}

void RemoveLink(const fs::path& link) {
    const std::string unixPath = UnixPathOf(link);
    if (unixPath.empty()) {
        // Neither call follows a link; the first takes folder links and fails on file links, which
        // go to the second.
        if (!::RemoveDirectoryW(link.c_str())) ::DeleteFileW(link.c_str());
        return;
    }
    // Wine would remove what the link leads to.
    RunPosix(L"/bin/rm", L"rm -f \"" + Wide(unixPath) + L"\"");
    for (int wait = 0; wait < 200 && fs::exists(fs::symlink_status(link)); ++wait) ::Sleep(10);
}

TOwnerProcess::TOwnerProcess(const std::wstring& arguments) {
    // Both ends of both pipes start out inheritable; the parent's two are then withdrawn, since a
    // child holding a copy of input_ would never see its own input end.
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    HANDLE childInput = nullptr, childOutput = nullptr;
    if (!::CreatePipe(&childInput, &input_, &inherit, 0) ||
        !::CreatePipe(&output_, &childOutput, &inherit, 0))
        throw Exception("pipe: " + ErrorText());
    ::SetHandleInformation(input_, HANDLE_FLAG_INHERIT, 0);
    ::SetHandleInformation(output_, HANDLE_FLAG_INHERIT, 0);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = childInput;
    startup.hStdOutput = childOutput;
    startup.hStdError = ::GetStdHandle(STD_ERROR_HANDLE);
    const std::wstring program =
        PathOf(OwnExecutablePath()).parent_path() / L"PrivateFolderOwner.exe";
    std::wstring commandLine = L"\"" + program + L"\" " + arguments;
    // The parent must close the child's ends afterwards, or ReadLine would wait on after the child
    // is gone.
    const bool started = ::CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr,
                                          TRUE, 0, nullptr, nullptr, &startup, &process_);
    ::CloseHandle(childInput);
    ::CloseHandle(childOutput);
    if (!started) throw Exception("Cannot start " + Narrow(program) + ": " + ErrorText());
}

TOwnerProcess::~TOwnerProcess() {
    Kill();
    ::CloseHandle(input_);
    ::CloseHandle(output_);
    ::CloseHandle(process_.hThread);
    ::CloseHandle(process_.hProcess);
}

std::string TOwnerProcess::ReadLine() {
    std::string line;
    char c = 0;
    DWORD got = 0;
    // One byte at a time, so nothing after the newline is swallowed; a closed pipe ends the line
    // early, perhaps empty.
    while (::ReadFile(output_, &c, 1, &got, nullptr) && got == 1 && c != '\n')
        if (c != '\r') line += c;
    return line;
}

void TOwnerProcess::Finish() {
    ::CloseHandle(input_);
    // Cleared so the destructor does not close the same handle value twice.
    input_ = nullptr;
    ::WaitForSingleObject(process_.hProcess, 20'000);
}

void TOwnerProcess::Kill() {
    // A wait of 0 only asks whether it still runs; TerminateProcess can return before the process
    // has ended, so a second wait follows.
    if (::WaitForSingleObject(process_.hProcess, 0) == WAIT_TIMEOUT) {
        ::TerminateProcess(process_.hProcess, 9);
        ::WaitForSingleObject(process_.hProcess, 20'000);
    }
}
