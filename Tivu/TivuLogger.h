#pragma once
// The shared text log: one file per user in the "Brenvik" folder of the temporary folder. Every library that
// logs owns its own TivuLogger (see Tivu/LibraryLogger.h); all of them append to the same file, one record
// per open-append-close.
#include "Tivu/TivuExport.h"

#include <fstream>
#include <mutex>
#include <string>

class TIVU_EXPORT TivuLogger
{
public:
    TivuLogger();
    ~TivuLogger();
    TivuLogger(TivuLogger const&) = delete;
    TivuLogger& operator=(TivuLogger const&) = delete;

    // Starts a session: backs up an old log of more than 50 characters, empties the file and writes the
    // opening record. Answers whether the logger is enabled.
    bool Init();
    // Appends "\n", the time stamp and the text; false when not enabled or the file cannot be written.
    bool Write(std::wstring const& text);
    // Writes the text prefixed by "Pass: " or "Fail: ".
    bool Write(std::wstring const& text, bool pass);
    // The current local time as "Wed Jan 02 02:03:55 1980\n".
    std::string GetTime() const;
    bool IsOpen();
    // Empties the log file; the logger stays enabled.
    bool Reset();

private:
    bool Append();
    void Put(std::string const& utf8);

    bool m_enabled = false;
    // The file holds UTF-8; records are converted before they are written.
    std::ofstream m_stream;
    std::wstring m_logPath;
    std::wstring m_backupPath;
    std::mutex m_mutex;
};
