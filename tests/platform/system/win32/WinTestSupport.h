#pragma once
// What the Windows tests of the system pieces make for themselves: a folder of their own, a
// link (which Wine can only make as a POSIX link), and a second process.
#include <filesystem>
#include <string>

#include "platform/system/Errors.h"
#include "platform/system/Paths.h"
#include "platform/system/win32/WinText.h"

// An empty folder of the running test's own under the temporary folder; removed when it goes.
class TScratchFolder {
  public:
    TScratchFolder();
    ~TScratchFolder();
    TScratchFolder(const TScratchFolder&) = delete;
    TScratchFolder& operator=(const TScratchFolder&) = delete;
    const std::filesystem::path& Path() const { return path_; }
    // The path of `name` inside it, as the program's UTF-8 text.
    std::string operator/(const std::string& name) const;

  private:
    std::filesystem::path path_;
};

std::string ReadBytes(const std::filesystem::path& path);
void WriteBytes(const std::filesystem::path& path, const std::string& bytes);

// A symbolic link at `link` to `target`: the system's own where it can make one, else (Wine)
// a POSIX one made by ln. False when neither can be made.
bool MakeLink(const std::filesystem::path& target, const std::filesystem::path& link);
// Removes such a link, and not what it leads to.
void RemoveLink(const std::filesystem::path& link);

// A process of this folder's PrivateFolderOwner.exe with `arguments`, its input and output
// through pipes, killed when the object goes unless it has ended.
class TOwnerProcess {
  public:
    explicit TOwnerProcess(const std::wstring& arguments);
    ~TOwnerProcess();
    TOwnerProcess(const TOwnerProcess&) = delete;
    TOwnerProcess& operator=(const TOwnerProcess&) = delete;

    // A line of its output, without its end.
    std::string ReadLine();
    // Closes its input, which lets a holding owner end in order, and waits for its end.
    void Finish();
    // Ends it at once, as a crash would: nothing of it runs on its way out.
    void Kill();

  private:
    PROCESS_INFORMATION process_{};
    HANDLE input_ = nullptr, output_ = nullptr;
};
