#pragma once
// Build statistics of the binary NCI of a list of host operations: total, deposition, rapid and dwell
// times, deposition and total path lengths, deposited volume and the number of layers. The volume comes from
// the bead announced by the toolpath-info comment in front of each toolpath, the layers from the layer
// numbers of the process comments. Times are in minutes, lengths and volumes in the units of the NCI.
//
// While a parser (or a copy of one) lives, the CSV utilities split at blanks (the process comments' fields
// are blank separated); when the last of them is destroyed the comma is set back, for every CSV reader of
// the process.
#include "Dravin/DravinGeneric/DravinGenericExport.h"
#include "platform/host/sdk/Nci.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

class DRAVINGENERIC_EXPORT NCIParser
{
public:
    // The list must outlive the parser.
    explicit NCIParser(std::vector<int32_t> const& operations);
    // A temporary list would be gone before the parser reads it.
    explicit NCIParser(std::vector<int32_t>&& operations) = delete;
    NCIParser(NCIParser const& other) = default;
    NCIParser& operator=(NCIParser const&) = delete;
    virtual ~NCIParser();

    // Reads the operations' records in list order, the totals starting from zero each time.
    void CalcToolpathInfo();
    void ResetValues();

    double ToolpathTime() const { return toolpathTime; }
    double TotalTime() const { return totalTime; }
    double RapidTime() const { return rapidTime; }
    double DwellTime() const { return dwellTime; }
    double PrintPathLength() const { return printPathLength; }
    double TotalToolpathLength() const { return totalToolpathLength; }
    double GetTotalVolume() const { return totalVolume; }
    int32_t NumLayers() const { return layerCount; }

    // One operation's run as CalcToolpathInfo reads it: StartRun before the record after its start record,
    // then each record with its count from 1; true once the run's end record is read, after which no further
    // record belongs to the run.
    void StartRun();
    bool ParseRunRecord(nci_bin const& record, int32_t operationId, int64_t index);
    // One record of any code; always true.
    bool ParseNCIMove(nci_bin const& record);
    // A five-axis move: its distance, time, deposition and tool switch.
    void ParseNCI5Ax(nci_bin const& record);
    // A finite move as ParseNCI5Ax takes it, whose distance from the move parsed before it may have been
    // measured already (where the moves of a run are measured on several threads and parsed in order).
    struct MeasuredMove
    {
        P3D tip;
        double feed = 0.0;
        int32_t flags = 0;
        bool measured = false;
        double distance = 0.0;
    };
    void ParseMeasuredMove(MeasuredMove const& move);
    void ParseNCIDwell(double minutes);
    // False when a process comment finds no bead information.
    bool ParseNCIComment(std::wstring const& text);

private:
    // Counts the live parsers; the last one destroyed resets the CSV delimiter.
    struct BlankDelimiterHold
    {
        BlankDelimiterHold();
        BlankDelimiterHold(BlankDelimiterHold const&);
        BlankDelimiterHold& operator=(BlankDelimiterHold const&) = delete;
        ~BlankDelimiterHold();
    };

    struct Bead
    {
        double width = 0.0;
        double height = 0.0;
        double area = 0.0;
    };

    BlankDelimiterHold delimiterHold;
    std::vector<int32_t> const& operations;
    double toolpathTime = 0.0;
    double totalTime = 0.0;
    double rapidTime = 0.0;
    double dwellTime = 0.0;
    double totalVolume = 0.0;
    double printPathLength = 0.0;
    double totalToolpathLength = 0.0;
    int32_t layerCount = 0;
    double rapidRate;
    P3D lastPosition{};
    bool beforeFirstMove = true;
    bool toolOn = false;
    int32_t lastLayerNumber = 0;
    std::map<std::wstring, Bead> beads;
    std::wstring currentTypeWord;
    Bead bead;
    // The process comment last read while bead information was known: the same text again, with no
    // toolpath info and no new run in between, leaves bead and layer as they are.
    std::u16string lastProcessComment;
    bool lastProcessCommentHolds = false;
    bool toolpathInfoSeen = false;
    int32_t machineGroup = -1;
};
