#include "platform/win32_capture_time.h"

#include <windows.h>

#include <algorithm>
#include <cstring>

#include "platform/bmff_reader.h"
#include "platform/exif_reader.h"
#include "platform/shared_work.h"
#include "platform/win32_text.h"

namespace quillomate {
namespace {

// An open file read in blocks (BlockSource): a photo's metadata then costs
// one ReadFile.
class FileSource final : public BlockSource {
  public:
    FileSource(HANDLE file, std::uint64_t size, DWORD block)
        : BlockSource(size, block), file_(file) {}

  private:
    std::size_t ReadBlock(std::uint64_t offset, unsigned char* out, std::size_t count) override {
        OVERLAPPED where{};
        where.Offset = static_cast<DWORD>(offset);
        where.OffsetHigh = static_cast<DWORD>(offset >> 32);
        DWORD got = 0;
        if (!ReadFile(file_, out, static_cast<DWORD>(count), &got, &where)) return 0;
        return got;
    }

    HANDLE file_;
};

std::optional<CaptureTime> ReadOne(const std::wstring& folder, const std::string& name) {
    const std::optional<std::wstring> leaf = Utf8ToUtf16(name);
    if (name.empty() || !leaf) return std::nullopt;
    const std::wstring path = folder + L"\\" + *leaf;
    // Others may go on writing, renaming or deleting the file meanwhile.
    const HANDLE file = CreateFileW(path.c_str(), GENERIC_READ,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (file == INVALID_HANDLE_VALUE) return std::nullopt;
    std::optional<CaptureTime> time;
    BY_HANDLE_FILE_INFORMATION info{};
    // Only plain files: a folder or device under a listed name is not read.
    if (GetFileType(file) == FILE_TYPE_DISK && GetFileInformationByHandle(file, &info) &&
        (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
        const std::uint64_t size = (std::uint64_t{info.nFileSizeHigh} << 32) | info.nFileSizeLow;
        // ISO base media files (HEIC, MP4, ...) are read a few boxes here and
        // there, far apart: small blocks. Others keep their metadata at the
        // start: one large block.
        unsigned char head[8] = {};
        DWORD got = 0;
        OVERLAPPED start{};
        const bool boxes = ReadFile(file, head, sizeof head, &got, &start) && got == sizeof head &&
                           StartsWithBox(head);
        FileSource source(file, size, boxes ? 4 * 1024 : 64 * 1024);
        time = ReadExifCaptureTime(source);
    }
    CloseHandle(file);
    return time;
}

}  // namespace

std::vector<std::optional<CaptureTime>> ReadCaptureTimes(const std::wstring& folder,
                                                         const std::vector<std::string>& names) {
    std::vector<std::optional<CaptureTime>> times(names.size());
    if (names.empty()) return times;
    // Small runs, so that a slow file (a large raw) holds up only its own.
    ShareAmongCores(names.size(), 16, [&](std::size_t begin, std::size_t end) {
        for (std::size_t i = begin; i < end; ++i) times[i] = ReadOne(folder, names[i]);
    });
    return times;
}

}  // namespace quillomate
