#pragma once
// The files of the host's output as one set: written beside their names and renamed over the old files only
// when every one is whole, so that a failed or cancelled run leaves the previous set untouched.
#include "platform/win/BackgroundSync.h"

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

// One file of an output set: its name in the folder and its bytes, or, where `next` is set, the bytes it
// hands over piece by piece (answering false when there are no more), so that the whole file need not be
// in memory at once.
struct OutputFile
{
    std::wstring name;
    std::string bytes;
    std::function<bool(std::string& piece)> next = {};
};

// Makes the folder when it is missing and proves that a file can be created in it; false with a message.
bool CheckOutputFolder(std::filesystem::path const& folder, std::wstring& error);

// An output set written while its bytes are being made. Each file's bytes go first into a scratch file of
// no name in the folder (a run killed meanwhile leaves nothing behind); a piece known only once all the
// others are, such as a header of totals, is left out and made when the set is finished. Finish puts each
// file together in a new temporary file beside its name, and only when every one is whole on disk are they
// renamed over the old files. A failure, or the cancel flag found set before the renames, removes the
// temporary files and leaves the previous set untouched; a rename that fails puts back the files already
// replaced. The folder is held while the set is finished (a lock file in it): a second run waits for the
// first, and removes the temporary files of the set's names that a killed run left.
class OutputSetWriter
{
public:
    OutputSetWriter(std::filesystem::path folder, std::vector<std::wstring> names);
    ~OutputSetWriter();
    OutputSetWriter(OutputSetWriter const&) = delete;
    OutputSetWriter& operator=(OutputSetWriter const&) = delete;

    // Makes the scratch files; false with a message.
    bool Open(std::wstring& error);
    // Appends to the file at `file` in the names, one caller at a time. After a failed write nothing more is
    // written and Finish answers the failure.
    void Append(std::size_t file, std::string_view bytes);
    // A piece made by `make` when the set is finished, in the file's place as it stands now.
    void AppendLater(std::size_t file, std::function<std::string()> make);
    // The guessed bytes now, for `make` to replace when the set is finished: in place where its bytes are as
    // many, so that a file whose every guess was right stays as written (the disk starts on it as it grows)
    // and is not put together anew.
    void AppendPlaceholder(std::size_t file, std::string_view guess, std::function<std::string()> make);

    // The same in two steps, so that the bytes need not be written by the one caller at a time: room for
    // `size` bytes at the file's end (answering where it starts), the guesses in it, then the bytes written
    // into it on any thread, several at once, before Finish.
    std::uint64_t Reserve(std::size_t file, std::size_t size);
    void PlaceholderAt(std::size_t file, std::uint64_t offset, std::size_t size,
                       std::function<std::string()> make);
    void WriteAt(std::size_t file, std::uint64_t offset, std::string_view bytes);
    // The syncs made behind the writes (for tests and measurements).
    std::size_t SyncsBehind() const { return m_sync.Done(); }
    // Whether a write failed; safe to ask from any thread.
    bool Failed() const { return m_failed.load(); }
    // False with a message; a cancelled set answers false with an empty message.
    bool Finish(std::atomic<bool> const& cancel, std::wstring& error);
    // Told once, with what it waits for, when Finish waits for another run's hold on the folder.
    void SayWhileWaiting(std::function<void(std::wstring const&)> say) { m_sayWaiting = std::move(say); }

private:
    // A piece made at the end, replacing the `replaced` bytes written at `offset` (none for an insertion).
    struct Later
    {
        std::uint64_t offset;
        std::uint64_t replaced;
        std::function<std::string()> make;
    };
    struct File
    {
        std::wstring name;
        int scratch = -1;
        // The scratch file has no name of its own (a file that can be linked into the folder as it is).
        bool unnamed = false;
        std::uint64_t size = 0;
        // Bytes already handed to the disk.
        std::uint64_t started = 0;
        bool insertions = false;
        std::vector<Later> later;
    };

    void Fail(File const& file, int code);
    // The file under a temporary name beside its final one, put together anew or, where every piece fits
    // its place, the scratch file itself with the pieces written over their guesses. False with the code.
    bool Finish(File& file, std::filesystem::path& temporary, std::atomic<bool> const& cancel, int& code);

    std::filesystem::path m_folder;
    std::vector<File> m_files;
    // The data of a file that may stay as written, synced behind its writes.
    winstub::BackgroundSync m_sync;
    std::atomic<bool> m_failed{false};
    std::function<void(std::wstring const&)> m_sayWaiting;
    std::mutex m_errorMutex;
    std::wstring m_error;
};

// The files' whole bytes as one set, as OutputSetWriter writes it; the cancel flag is polled between the
// pieces of a file. False with a message; a cancelled set answers false with an empty message.
bool WriteOutputSet(std::filesystem::path const& folder, std::vector<OutputFile> const& files,
                    std::atomic<bool> const& cancel, std::wstring& error);
