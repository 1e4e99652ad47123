#pragma once
// Writes the regenerated toolpath of one additive operation as the host's binary NCI records of that
// operation: first every instruction is moved onto a move (layer, section and segment lists pushed down, the
// lists of neighbouring moves merged, the tool switched on after the lead-ins), then each move is written as
// its pre-instructions, its process comment, one five-axis record and its post-instructions.
//
// The layers may come one at a time as an engine finishes them: a layer is written once the next layer with a
// move has come (its first move's instructions join the last move before it), the state of the records
// (feed, laser power, reduction) runs on from layer to layer, and the records wait in the writer's own
// files until the last layer, when the texts of pending comments (TpComment::pending) are known and the
// records go to the host's file in their order.
#include "Baskel/Toolpath/ToolpathType.h"
#include "Dravin/DravinGeneric/DravinGenericExport.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class BnciFile;
template <class Payload> struct nci_record;
union nci_payload;
using nci_bin = nci_record<nci_payload>;
class ControllerParams;
class TpComment;
class TpInstruction;
class TpLayer;
class TpMovement;
class TpSegment;

class DRAVINGENERIC_EXPORT NciToolpathWriter
{
public:
    // The place of a move in its segment, which gives its move kind code.
    enum class MoveKind : int32_t
    {
        approach = 1,
        leadIn = 2,
        main = 3,
        lastMain = 4,
        leadOut = 5,
        retract = 6,
    };

    // startOfOperationMode: 0 one start-of-operation record per layer, 1 one per section, else none. The
    // writer changes the layers' instruction lists, never their geometry.
    NciToolpathWriter(std::vector<std::shared_ptr<TpLayer>>& layers, int32_t operationId,
                      int32_t startOfOperationMode, double toolDiameter);
    // A writer of layers handed over one at a time (Begin, then PrepareLayer and TakeLayer for each, then
    // Finish).
    NciToolpathWriter(int32_t operationId, int32_t startOfOperationMode, double toolDiameter);
    ~NciToolpathWriter();
    NciToolpathWriter(NciToolpathWriter const&) = delete;
    NciToolpathWriter& operator=(NciToolpathWriter const&) = delete;

    // False when the operation is not listed, there are no layers, the cancel flag stopped the writing
    // before a layer (the layers before it stay written), or records held on disk could not be read back.
    bool Write();

    // Layer by layer. Begin: false when the operation is not listed. PrepareLayer: on any thread, before the
    // layer is taken, the work that needs the layer alone. TakeLayer: the layers in order; those written
    // meanwhile go to `written`, where given, for the caller to let go where it likes. Finish: writes the
    // layers still waiting and hands the records over; false as Write is.
    bool Begin();
    static void PrepareLayer(TpLayer& layer);
    void TakeLayer(std::shared_ptr<TpLayer> layer, std::vector<std::shared_ptr<TpLayer>>* written = nullptr);
    bool Finish();
    // A process comment ("LC ", "WA ", "QUOR ") is written only while the gate is open, and closes it.
    void WriteInstruction(TpInstruction const& instruction, bool& gate);
    void WriteSegment(TpSegment& segment, ToolpathType type, int32_t layerNumber, double layerValue);
    void WriteMove(TpMovement& move, MoveKind kind, ToolpathType type, int32_t layerNumber, double layerValue,
                   bool& gate);
    // Answers the host's result flag.
    bool WriteStartOfOperation();
    // The writer's warnings go there instead of to the host (post_warning), for a caller that orders them
    // among its own calls to the host.
    void SetWarningSink(std::function<void(std::wstring const&)> sink) { warningSink = std::move(sink); }

    // The instruction flags of a post-instruction list, sign-extended from 16 bits (material off is
    // negative).
    static int32_t InstructionFlags(std::vector<std::shared_ptr<TpInstruction>> const* instructions);

private:
    struct Session;

    static void PushInstructionsDown(TpLayer& layer);
    static void MergeNeighbouringMoves(TpLayer& layer);
    static void SwitchToolOnAfterLeadIns(TpLayer& layer);
    // The layers waiting for the move after them, written.
    void WriteWaitingLayers(std::vector<std::shared_ptr<TpLayer>>* written);
    void WriteLayer(TpLayer& layer, int32_t layerNumber);
    // The move is the next of the layer's moves in `ahead`: those a few places after it are asked for.
    void Prefetch(TpMovement const& move);
    void WriteInstructions(std::vector<std::shared_ptr<TpInstruction>> const* instructions, bool& gate);
    void WriteComment(std::wstring_view text, bool& gate);
    // The comment's record appended to the file, whatever the gate.
    void AppendComment(BnciFile& file, std::wstring_view text);
    // The writer's record with its code and operation, cleared up to `used` bytes.
    nci_bin& FreshRecord(int16_t code, std::size_t used);
    void WriteReals(double first, double second);
    // The file records go to: the host's, or while a session holds them, the session's own.
    BnciFile& File();
    // The move's process comment. The moves of a layer share a few settings: while a layer or segment is
    // written, the text made for one move serves the next of the same settings, strategy, layer and value.
    std::wstring const& ProcessCommentText(ControllerParams& params, ToolpathType type, int32_t layerNumber,
                                           double layerValue);

    struct CommentText
    {
        ControllerParams const* params = nullptr;
        ToolpathType type = ToolpathType::undefined;
        int32_t layerNumber = 0;
        double layerValue = 0.0;
        std::wstring text;
    };
    // The texts are kept only while a layer or segment is written (TextScope), whose moves hold their
    // settings alive: no other settings can take one's address meanwhile.
    struct CommentTexts
    {
        static constexpr std::size_t Kept = 4;
        CommentText texts[Kept];
        std::size_t next = 0;
        int scopes = 0;
        void Forget();
    };
    class TextScope;

    std::vector<std::shared_ptr<TpLayer>> ownLayers;
    std::vector<std::shared_ptr<TpLayer>>& layers;
    int32_t operationId;
    int32_t startOfOperationMode;
    double lastLaserPower = 0.0;
    double lastFeed = -1.0;
    double defaultFeed;
    bool feedWarningGiven = false;
    double lastReductionPercent = 100.0;
    // Set once any move's tool vector was brought to toolVectorLength.
    bool toolVectorRescaled = false;
    double toolVectorLength;
    std::unique_ptr<Session> session;
    CommentTexts commentTexts;
    std::unique_ptr<nci_bin> scratch;
    // The moves of the layer being written, in their order, and the place of the next one written.
    std::vector<TpMovement const*> ahead;
    std::size_t aheadAt = 0;
    std::function<void(std::wstring const&)> warningSink;
};
