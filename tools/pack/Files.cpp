#include "Files.h"

#include <array>
#include <streambuf>

#include "platform/system/Errors.h"
#include "platform/system/FileReplace.h"

namespace fs = std::filesystem;

namespace {

// The stream a build writes into, buffered on its way to the new file.
class TReplacementBuffer : public std::streambuf {
  public:
    explicit TReplacementBuffer(TFileReplacement& file) : file_(file) {
        setp(buffer_.data(), buffer_.data() + buffer_.size());
    }

  protected:
    int_type overflow(int_type c) override {
        Drain();
        if (!traits_type::eq_int_type(c, traits_type::eof())) {
            *pptr() = traits_type::to_char_type(c);
            pbump(1);
        }
        return traits_type::not_eof(c);
    }
    int sync() override {
        Drain();
        return 0;
    }

  private:
    void Drain() {
        file_.Write({pbase(), static_cast<std::size_t>(pptr() - pbase())});
        setp(buffer_.data(), buffer_.data() + buffer_.size());
    }

    TFileReplacement& file_;
    std::array<char, 1 << 16> buffer_{};
};

}  // namespace

void WriteOutputFile(const std::string& output, const std::function<void(std::ostream&)>& write,
                     fs::perms mode) {
    TFileReplacement file(output, {.New = mode, .Always = true});
    TReplacementBuffer buffer(file);
    std::ostream out(&buffer);
    // A write error is thrown by the file, through the stream, with the output's name.
    out.exceptions(std::ios::badbit);
    write(out);
    out.flush();
    file.Commit();
}
