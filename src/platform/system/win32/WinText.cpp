/*
 * Converts between UTF-8 and wide strings by way of UTF-16 little-endian bytes, and puts system
 * error codes into words with the same conversion.
 */
#include "platform/system/win32/WinText.h"

#include "platform/system/TextCodecs.h"

std::wstring Wide(std::string_view utf8) {
    const std::string bytes = Utf8ToUtf16Le(utf8);
    std::wstring wide(bytes.size() / 2, L'\0');
    // Low byte first: AC 20 becomes 0x20AC. The casts to unsigned char keep a byte above 0x7F from
    // sign-extending over the high half.
    for (std::size_t i = 0; i < wide.size(); ++i)
        wide[i] = static_cast<wchar_t>(static_cast<unsigned char>(bytes[2 * i]) |
                                       static_cast<unsigned char>(bytes[2 * i + 1]) << 8);
    return wide;
}

std::string Narrow(std::wstring_view wide) {
    std::string bytes;
    bytes.reserve(wide.size() * 2);
    for (const wchar_t c : wide) {
        bytes += static_cast<char>(c & 0xFF);
        bytes += static_cast<char>((c >> 8) & 0xFF);
    }
    return Utf16LeToUtf8(bytes);
}

std::string ErrorText(DWORD code) {
    wchar_t buffer[512];
    const DWORD length =
        ::FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code,
                         0, buffer, static_cast<DWORD>(std::size(buffer)), nullptr);
    std::wstring text(buffer, length);
    while (!text.empty() && (text.back() == L'\n' || text.back() == L'\r' || text.back() == L'.'))
        text.pop_back();
    // With no message found the length is 0, so code 5 would read "error 5".
    return text.empty() ? "error " + std::to_string(code) : Narrow(text);
}
