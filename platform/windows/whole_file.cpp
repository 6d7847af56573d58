// Writing a new file on Windows: CreateFile for a new file, WriteFile, FlushFileBuffers and
// CloseHandle, each checked; and writing into a device or pipe as it is.
#include "platform/whole_file.hpp"

#include <algorithm>
#include <string>

#include <windows.h>

namespace plimbench::platform {
namespace {

// Has to run straight after the call that failed: the error code is read first, before the calls
// below can replace it.
std::string fileFailure(const char* what) {
  const DWORD error = GetLastError();
  char* text = nullptr;
  // The system allocates the message buffer and stores its address in text, hence the cast and the
  // LocalFree below. If no message is found, length is 0 and the bare error number is used.
  const DWORD length = FormatMessageA(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error, 0,
      reinterpret_cast<char*>(&text), 0, nullptr);
  std::string message = std::string(what) + ": " + (length > 0 ? std::string(text, length) : "error " + std::to_string(error));
  LocalFree(text);
  while (!message.empty() && (message.back() == '\n' || message.back() == '\r' || message.back() == ' ')) {
    message.pop_back();
  }
  return message;
}

std::wstring widePath(const std::string& text) {
  if (text.empty()) return {};
  // The first call only measures and the second fills. The length is passed explicitly, so no
  // terminating null is counted; a length of 0 would be an error, hence the early return.
  const int size = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring result(static_cast<std::size_t>(size), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), result.data(), size);
  return result;
}

}  // namespace

// Returns nullopt on success, otherwise the first failure met.
std::optional<std::string> writeNewFile(const std::string& path, std::string_view content) {
  // CREATE_NEW fails when the path already exists, so an existing file is left untouched. Share
  // mode 0 keeps others from opening it until it is closed.
  const HANDLE file =
      CreateFileW(widePath(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return fileFailure("cannot make the file");
  std::optional<std::string> failure;
  while (!content.empty()) {
    DWORD written = 0;
    // At most 1 MiB a call, which always fits a DWORD: 2.5 MiB goes out as 1, 1 and 0.5 MiB when
    // each write is taken whole.
    const auto chunk = static_cast<DWORD>(std::min<std::size_t>(content.size(), 1U << 20U));
    // A write that succeeds with 0 bytes would otherwise repeat forever.
    if (WriteFile(file, content.data(), chunk, &written, nullptr) == 0 || written == 0) {
      failure = fileFailure("cannot write it whole");
      break;
    }
    content.remove_prefix(written);
  }
  if (!failure && FlushFileBuffers(file) == 0) failure = fileFailure("cannot put it on the disk");
  // The handle is closed on every path, but a close error is told only if nothing failed earlier.
  if (CloseHandle(file) == 0 && !failure) failure = fileFailure("cannot close it");
  return failure;
}

std::optional<std::string> writeExisting(const std::string& path, const std::function<std::string()>& content) {
  const HANDLE file = CreateFileW(widePath(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return fileFailure("cannot open it");
  // Swapped for a file since it was looked at: it is not written over in place.
  const DWORD type = GetFileType(file);
  if (type != FILE_TYPE_CHAR && type != FILE_TYPE_PIPE) {
    CloseHandle(file);
    return std::string("it is no longer a device or pipe");
  }
  const std::string text = content();
  std::string_view rest = text;
  std::optional<std::string> failure;
  while (!rest.empty()) {
    DWORD written = 0;
    const auto chunk = static_cast<DWORD>(std::min<std::size_t>(rest.size(), 1U << 20U));
    if (WriteFile(file, rest.data(), chunk, &written, nullptr) == 0 || written == 0) {
      failure = fileFailure("cannot write it whole");
      break;
    }
    rest.remove_prefix(written);
  }
  if (CloseHandle(file) == 0 && !failure) failure = fileFailure("cannot close it");
  return failure;
}

// No path names a standard stream on Windows (CON is the console, not this process's stream).
std::optional<int> standardStreamNamed(const std::string&) { return std::nullopt; }

// Windows keeps a file's name with the file: nothing more to put on the disk.
void syncFolder(const std::string&) {}

}  // namespace plimbench::platform
