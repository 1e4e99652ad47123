/*
 * Writes a text log by reopening the file for each record, so the stream is not held open between
 * calls. The constructor only works out the paths and creates the folder; Init must succeed before
 * Write or the destructor puts anything in the file. Both check m_enabled, open the file through
 * Append and hand finished UTF-8 to Put. An empty m_logPath makes Init and Append fail, which
 * keeps the logger silent.
 */
#include "Tivu/TivuLogger.h"

#include "platform/win/FileSystem.h"
#include "platform/win/PrivateFiles.h"
#include "platform/win/WideText.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <exception>
#include <iterator>

namespace
{
std::string const OpeningRecord = "\nNew Log Session\n\n";
std::string const ClosingRecord = "\nEnd of Log Session";
} // namespace

TivuLogger::TivuLogger()
{
    // Without a temporary folder of the user's own there is no log: the paths stay empty.
    std::wstring const temp = winstub::GetTempPath();
    if (temp.empty())
        return;
    std::wstring folder = temp + L"Brenvik";
    m_logPath = folder + L"/OrvexLog.txt";
    m_backupPath = folder + L"/ORVEXLog_BackUp.txt";
    winstub::CreateDirectory(folder);
}

TivuLogger::~TivuLogger()
{
    if (m_enabled && Append())
        Put(ClosingRecord + GetTime() + "\n");
    m_stream.close();
}

bool TivuLogger::Init()
{
    // Cleared first, so a repeated Init that fails leaves the logger disabled.
    m_enabled = false;
    if (m_logPath.empty())
        return false;
    // The log and its backup are never reached through a link someone put in their place.
    if (winstub::PathFileExists(m_logPath))
    {
        std::ifstream old;
        std::string bytes;
        if (winstub::OpenNoFollow(old, winstub::ToPath(m_logPath), std::ios::binary))
            bytes.assign(std::istreambuf_iterator<char>(old), {});
        old.close();
        // Counts decoded characters, not bytes. An opening record alone is 25 for the time stamp
        // plus 18 for the text, 43 in all, so it does not replace the backup.
        if (winstub::Utf8ToWide(bytes).size() > 50)
            winstub::CopyFileNoFollow(winstub::ToPath(m_logPath), winstub::ToPath(m_backupPath));
    }
    winstub::OpenNoFollow(m_stream, winstub::ToPath(m_logPath),
                          std::ios::out | std::ios::trunc | std::ios::binary);
    if (m_stream.is_open() && m_stream.good())
    {
        m_enabled = true;
        Put(GetTime() + OpeningRecord);
    }
    m_stream.close();
    m_stream.clear();
    return m_enabled;
}

bool TivuLogger::Write(std::wstring const& text)
{
    std::lock_guard lock(m_mutex);
    bool written = false;
    if (m_enabled && Append())
    {
        try
        {
            // Appended piece by piece: GCC 12 at -O3 reports a false overlap for the chained operator+.
            std::string line = "\n";
            line += GetTime();
            line += winstub::WideToUtf8(text);
            Put(line);
            written = m_stream.good();
        }
        catch (std::exception const&)
        {
            // An exception while building the record turns logging off until Init succeeds again;
            // the stream is still closed below.
            m_enabled = false;
        }
    }
    m_stream.close();
    m_stream.clear();
    return written;
}

bool TivuLogger::Write(std::wstring const& text, bool pass)
{
    // Takes no lock here: the other overload locks m_mutex, which is not recursive.
    return Write((pass ? L"Pass: " : L"Fail: ") + text);
}

std::string TivuLogger::GetTime() const
{
    static char const* const days[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static char const* const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    auto seconds =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch());
    std::time_t now = static_cast<std::time_t>(seconds.count());
    std::tm local{};
    if (!localtime_r(&now, &local))
        return "\n";
    // The fixed 24-character form with a two-digit day, independent of the C locale.
    char buffer[64];
    // tm_mon counts from 0 and tm_year from 1900: tm_wday 3, tm_mon 0 and tm_year 80 give "Wed
    // Jan" and 1980.
    std::snprintf(buffer, sizeof buffer, "%s %s %02d %02d:%02d:%02d %d\n", days[local.tm_wday % 7],
                  months[local.tm_mon % 12], local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec,
                  local.tm_year + 1900);
    return buffer;
}

bool TivuLogger::IsOpen()
{
    // Init, Write and Reset close the stream before returning, so between calls this is false even
    // while logging is enabled.
    return m_stream.is_open();
}

bool TivuLogger::Reset()
{
    if (m_stream.is_open())
        m_stream.close();
    // Opening with trunc is what empties the file; no record is written.
    if (!m_logPath.empty())
        winstub::OpenNoFollow(m_stream, winstub::ToPath(m_logPath),
                              std::ios::out | std::ios::trunc | std::ios::binary);
    m_stream.close();
    m_stream.clear();
    return true;
}

bool TivuLogger::Append()
{
    m_stream.clear();
    if (m_logPath.empty() || !winstub::OpenNoFollow(m_stream, winstub::ToPath(m_logPath),
                                                    std::ios::out | std::ios::app | std::ios::binary))
        return false;
    return m_stream.good();
}

void TivuLogger::Put(std::string const& utf8)
{
    m_stream << utf8;
    // Flushing now lets a failed write show in the stream state that Write checks next.
    m_stream.flush();
}
