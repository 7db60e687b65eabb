// Where the batch journals live: a folder of files in the user's state
// folder. One real implementation per OS, and an in-memory one for tests.
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/state_files.h"

namespace quillomate {

// A journal is about 80 bytes a file; one larger than this is not ours.
inline constexpr std::uint64_t kMaxJournalBytes = 4ull << 30;

class JournalStore {
  public:
    virtual ~JournalStore() = default;

    // Held by a running batch on its journal: other programs then leave the
    // journal alone. The system lets it go when the process dies.
    class Hold {
      public:
        virtual ~Hold() = default;
    };

    // The folder, for messages.
    virtual std::string Location() const = 0;

    // Writes the new journal `name` and flushes it and its folder to disk,
    // so that it survives a power loss. Never replaces an existing journal.
    // On failure `error` says why and nothing of what it wrote is left.
    // With `hold`, the journal is held from before its first byte.
    bool CreateDurable(const std::string& name, std::string_view bytes, std::string& error,
                       std::unique_ptr<Hold>* hold = nullptr) {
        bool given = false;
        return CreateDurableInPieces(
            name,
            [&](std::string& piece) {
                if (given) return false;
                piece.assign(bytes);
                return given = true;
            },
            error, hold);
    }

    // The bytes in pieces, so that a journal of a million files is never
    // held whole: `next` fills `piece` and returns false when there is no
    // more.
    using NextPiece = std::function<bool(std::string& piece)>;
    virtual bool CreateDurableInPieces(const std::string& name, const NextPiece& next,
                                       std::string& error,
                                       std::unique_ptr<Hold>* hold = nullptr) = 0;

    // Whether a running batch holds the journal.
    virtual bool InUse(const std::string& name) = 0;

    // Where LockFolder can tell.
    enum class LockResult { kTaken, kHeld, kFailed };
    // The lock of the folder named `key` (its device and inode): one batch
    // or undo at a time on a folder, among all programs, this one too.
    // kHeld while another holds it; kFailed, with `error`, where no lock
    // can be made. The system lets it go when the process dies.
    virtual LockResult LockFolder(const std::string& key, std::unique_ptr<Hold>& lock,
                                  std::string& error) = 0;

    // Appends to an existing journal without waiting for the disk.
    virtual bool Append(const std::string& name, std::string_view bytes) = 0;

    // The whole journal; nullopt when it cannot be read, is not a plain file
    // or is larger than kMaxJournalBytes.
    virtual std::optional<std::string> Read(const std::string& name) = 0;

    // A journal read a piece at a time: Next appends the next piece (about
    // a megabyte) to `bytes`, false at the end or on an error (then Failed).
    class Pieces {
      public:
        virtual ~Pieces() = default;
        virtual bool Next(std::string& bytes) = 0;
        virtual bool Failed() const = 0;
        // As it was when opened.
        virtual std::uint64_t Size() const = 0;
    };
    // nullptr where Read would give nullopt.
    virtual std::unique_ptr<Pieces> ReadInPieces(const std::string& name) {
        class Whole final : public Pieces {
          public:
            explicit Whole(std::string bytes) : bytes_(std::move(bytes)), size_(bytes_.size()) {}
            bool Next(std::string& bytes) override {
                if (given_) return false;
                given_ = true;
                bytes += bytes_;
                bytes_ = {};
                return true;
            }
            bool Failed() const override { return false; }
            std::uint64_t Size() const override { return size_; }

          private:
            std::string bytes_;
            std::uint64_t size_;
            bool given_ = false;
        };
        auto all = Read(name);
        if (!all) return nullptr;
        return std::make_unique<Whole>(std::move(*all));
    }

    // The first `head` and the last `tail` bytes (less of a shorter
    // journal): what a journal's header and last notes need, without its
    // list of files, which a big batch makes tens of megabytes long.
    struct Ends {
        std::string head;
        std::string tail;
        std::uint64_t size = 0;  // of the whole journal
    };
    virtual std::optional<Ends> ReadEnds(const std::string& name, std::size_t head,
                                         std::size_t tail) {
        auto all = Read(name);
        if (!all) return std::nullopt;
        return Ends{all->substr(0, head), all->substr(all->size() - std::min(tail, all->size())),
                    all->size()};
    }

    // The journals' names in ascending order.
    virtual std::vector<std::string> Names() = 0;

    virtual void Remove(const std::string& name) = 0;

    // Files of another kind kept beside the journals, in their own
    // subfolder; null where the store keeps nothing on disk.
    virtual std::unique_ptr<StateFiles> FilesBeside(const std::string& /*subfolder*/) {
        return nullptr;
    }
};

// `$XDG_STATE_HOME/Quillomate` (`~/.local/state/Quillomate` when unset) on
// Linux, `%LOCALAPPDATA%\Quillomate` on Windows; made when first written to.
std::unique_ptr<JournalStore> MakeUserJournalStore();

// A store in the given folder.
std::unique_ptr<JournalStore> MakeJournalStoreIn(const std::string& folder);

}  // namespace quillomate
