#include "Dravin/DravinGeneric/nci/NciToolpathWriter.h"

#include "Baskel/BaskelGlobals.h"
#include "Baskel/Toolpath/TpLayer.h"
#include "Dravin/DravinGeneric/nci/NciResources.h"
#include "Dravin/DravinGeneric/operation/ToolpathWalk.h"
#include "platform/host/sdk/AddIns.h"
#include "platform/host/sdk/Globals.h"
#include "platform/host/sdk/Messages.h"
#include "platform/host/sdk/Nci.h"
#include "platform/host/sdk/Operations.h"
#include "platform/ui/Resources.h"
#include "platform/win/DebugOutput.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <iterator>
#include <string_view>
#include <system_error>

namespace
{
using NciInstructionList = std::vector<std::shared_ptr<TpInstruction>>;

bool IsProcessComment(std::wstring_view text)
{
    // Most texts are told apart by their first letter.
    if (text.empty() || (text[0] != L'L' && text[0] != L'W' && text[0] != L'Q'))
        return false;
    return text.starts_with(L"LC ") || text.starts_with(L"WA ") || text.starts_with(L"QUOR ");
}

// The comment's text up to its first terminator, as the records take it.
std::wstring_view TextOf(TpComment const& comment)
{
    return comment.comment.GetString();
}

// The text as SetText puts it into a comment record, nothing written past its terminator: answers the
// record's bytes used.
std::size_t PutCommentText(nci_bin& record, std::wstring_view text)
{
    // A text that fits and lies below the surrogates is its own UTF-16 units, copied as they are.
    std::size_t units = text.size();
    if (units <= NciCommentRoom &&
        std::all_of(text.begin(), text.end(), [](wchar_t w) { return static_cast<uint32_t>(w) < 0xD800u; }))
    {
        std::transform(text.begin(), text.end(), record.u.text,
                       [](wchar_t w) { return static_cast<char16_t>(w); });
        record.u.text[units] = u'\0';
    }
    else
    {
        bool cut = false;
        units = PutText(record.u.text, NciCommentRoom + 1, text, cut);
    }
    return offsetof(nci_bin, u.text) + (units + 1) * sizeof(char16_t);
}

P3D ToHostPoint(VectorEnt const& v)
{
    return P3D{v.x, v.y, v.z};
}

int16_t MoveKindCode(NciToolpathWriter::MoveKind kind, int32_t flags)
{
    if (flags == 1)
        return 10;
    switch (kind)
    {
    case NciToolpathWriter::MoveKind::main:
        return 20;
    case NciToolpathWriter::MoveKind::lastMain:
        return 30;
    case NciToolpathWriter::MoveKind::leadOut:
        return 50;
    default:
        return 40;
    }
}

std::shared_ptr<TpInstruction> FirstInstructionOfKind(NciInstructionList const& list, TpInstructionType type)
{
    for (auto const& instruction : list)
        if (instruction && instruction->Type() == type)
            return instruction;
    return nullptr;
}

void AppendInstructionsOfKinds(NciInstructionList const& from, std::initializer_list<TpInstructionType> types,
                               NciInstructionList& to)
{
    for (auto const& instruction : from)
        if (instruction && std::find(types.begin(), types.end(), instruction->Type()) != types.end())
            to.push_back(instruction);
}

// prev's post-instructions and cur's pre-instructions become one list after prev.
void MergeLists(TpMovement& prev, TpMovement& cur)
{
    NciInstructionList* post = prev.PostInstructions();
    NciInstructionList* pre = cur.PreInstructions();
    if (!pre)
        return;
    if (!post)
    {
        prev.postInstructions.Make() = std::move(*pre);
        pre->clear();
        return;
    }
    if (post->empty() && pre->empty())
        return;

    // One of each switching kind, cur's winning; then the tangential commands and comments of both in order;
    // then the dwell and section markers of both, which the merge would otherwise lose. Made in the thread's
    // own list and copied into prev's, whose array nearly always has the room: no array made for each move.
    thread_local NciInstructionList merged;
    merged.clear();
    for (TpInstructionType type :
         {TpInstructionType::headerInfo, TpInstructionType::laserPower, TpInstructionType::toolOnOff,
          TpInstructionType::materialFeedOnOff, TpInstructionType::outputReductionOnOff})
    {
        std::shared_ptr<TpInstruction> pick = FirstInstructionOfKind(*pre, type);
        if (!pick)
            pick = FirstInstructionOfKind(*post, type);
        if (pick)
            merged.push_back(std::move(pick));
    }
    AppendInstructionsOfKinds(*post, {TpInstructionType::tangentialFollowing}, merged);
    AppendInstructionsOfKinds(*pre, {TpInstructionType::tangentialFollowing}, merged);
    AppendInstructionsOfKinds(*post, {TpInstructionType::comment}, merged);
    AppendInstructionsOfKinds(*pre, {TpInstructionType::comment}, merged);
    std::initializer_list<TpInstructionType> const carried{
        TpInstructionType::materialDwell, TpInstructionType::startOfSection, TpInstructionType::endOfSection};
    AppendInstructionsOfKinds(*post, carried, merged);
    AppendInstructionsOfKinds(*pre, carried, merged);
    post->assign(std::make_move_iterator(merged.begin()), std::make_move_iterator(merged.end()));
    merged.clear();
    pre->clear();
}

template <typename Visit> void ForEachMoveInOrder(TpSegment& segment, Visit&& visit)
{
    for (auto const& move : segment.approachMoves)
        visit(move.get(), false);
    for (auto const& move : segment.leadIns)
        visit(move.get(), true);
    for (auto const& move : segment.contourMoves)
        visit(move.get(), false);
    for (auto const& move : segment.leadOuts)
        visit(move.get(), false);
    visit(segment.retractMove.get(), false);
}

// What writing a move reads, asked for in three steps, each once the memory it reads from has come in: the
// move itself; then what it points to, its instruction lists' arrays and its own copy of the settings (whose
// travel speed is read for every feed move); then the instructions those arrays point to. All of it was
// written on other processors. Asked for at once, the pointers would be read from a move still on its way.
// A function of nothing but __builtin_prefetch is taken by the compiler for one without effect, and its calls
// are deleted (those of the lists and instructions were): an instruction of its own stays.
inline void PrefetchLine(void const* at)
{
#if defined(__x86_64__)
    asm volatile("prefetcht0 %0" : : "m"(*static_cast<char const*>(at)));
#else
    __builtin_prefetch(at);
#endif
}

void PrefetchLines(void const* first, std::size_t size)
{
    char const* const bytes = static_cast<char const*>(first);
    for (std::size_t at = 0; at < size; at += 64)
        PrefetchLine(bytes + at);
    PrefetchLine(bytes + size - 1);
}

void PrefetchMove(TpMovement const& move)
{
    PrefetchLines(&move, sizeof(TpLinearMove));
}

void PrefetchMovesReferences(TpMovement const& move)
{
    for (TpInstructionList const* list : {move.PreInstructions(), move.PostInstructions()})
        if (list && !list->empty())
            PrefetchLines(list->data(), list->size() * sizeof(list->front()));
    if (ControllerParams const* settings = move.feedControllerParams.get())
        PrefetchLine(settings);
}

void PrefetchMovesInstructions(TpMovement const& move)
{
    for (TpInstructionList const* list : {move.PreInstructions(), move.PostInstructions()})
        if (list)
            for (auto const& instruction : *list)
                if (instruction)
                    PrefetchLine(instruction.get());
}
} // namespace

// The records of a layer-at-a-time write: layers wait for the move after them; records wait in a file of the
// writer's own whose full blocks go to a scratch file on disk (where one can be made), so that the records
// held need no memory beside the host's file they end in.
struct NciToolpathWriter::Session
{
    struct Slot
    {
        // Counted over all records held.
        int64_t position;
        std::shared_ptr<TpComment const> comment;
    };

    Session() = default;
    Session(Session const&) = delete;
    Session& operator=(Session const&) = delete;

    BnciFile& Current() { return held; }
    int64_t Held() const { return held.Size(); }

    // The records held, in their order, appended to the host's file with the pending comments' records in
    // their places (made by `comment`). The host's file takes over the blocks the records lie in: nothing is
    // copied or read back.
    void HandOver(BnciFile& host, std::function<void(TpComment const&)> const& comment)
    {
        std::vector<int64_t> breaks;
        breaks.reserve(slots.size());
        for (Slot const& slot : slots)
            breaks.push_back(slot.position);
        bool const startPending = held.StartPending();
        auto const start = std::make_unique<nci_bin>(held.PendingStartRecord());
        host.AppendAllOf(held, breaks, [&](std::size_t slot) { comment(*slots[slot].comment); });
        // A start still pending waits in the host's file as it waited in the writer's.
        if (startPending)
            host.MarkStartPending(*start);
    }

    bool hold = false;
    BnciFile held{BnciFile::Storage::disk};
    std::vector<Slot> slots;
    std::vector<std::pair<std::shared_ptr<TpLayer>, int32_t>> waiting;
    TpMovement* lastMove = nullptr;
    int32_t layerNumber = 0;
    bool stopped = false;
    bool firstTaken = false;
    double firstSpeed = 1.0;
};

namespace
{
// The travel speed of the layer's first contour move, which the start of operation records; 1 without one.
double FirstContourSpeed(TpLayer const* layer)
{
    if (!layer || layer->Sections().empty())
        return 1.0;
    auto const& section = layer->Sections().front();
    if (!section || section->Segments().empty() || !section->Segments().front())
        return 1.0;
    auto const& moves = section->Segments().front()->contourMoves;
    if (!moves.empty() && moves.front())
        if (PrivateControllerParams const& settings = moves.front()->feedControllerParams)
            return settings->TravelSpeed();
    return 1.0;
}
} // namespace

void NciToolpathWriter::CommentTexts::Forget()
{
    for (CommentText& kept : texts)
        kept.params = nullptr;
    next = 0;
}

class NciToolpathWriter::TextScope
{
public:
    explicit TextScope(CommentTexts& texts) : m_texts(texts) { ++m_texts.scopes; }
    ~TextScope()
    {
        if (--m_texts.scopes == 0)
            m_texts.Forget();
    }
    TextScope(TextScope const&) = delete;
    TextScope& operator=(TextScope const&) = delete;

private:
    CommentTexts& m_texts;
};

NciToolpathWriter::NciToolpathWriter(std::vector<std::shared_ptr<TpLayer>>& layers_, int32_t operationId_,
                                     int32_t startOfOperationMode_, double toolDiameter)
    : layers(layers_), operationId(operationId_), startOfOperationMode(startOfOperationMode_),
      defaultFeed(IsMetric() ? 750.0 : 30.0), toolVectorLength(toolDiameter / 2.0)
{
}

NciToolpathWriter::NciToolpathWriter(int32_t operationId_, int32_t startOfOperationMode_, double toolDiameter)
    : NciToolpathWriter(ownLayers, operationId_, startOfOperationMode_, toolDiameter)
{
}

NciToolpathWriter::~NciToolpathWriter() = default;

bool NciToolpathWriter::Write()
{
    if (layers.empty() || !Begin())
        return false;
    // Written as the layers come, straight into the host's file: the lists hold no pending comment.
    session->hold = false;
    for (auto const& layer : layers)
    {
        if (layer)
            PrepareLayer(*layer);
        TakeLayer(layer);
    }
    return Finish();
}

bool NciToolpathWriter::Begin()
{
    operation* op = Cnc::Globals::Database::MainOpMgr().GetMainOpList().OpByID(operationId);
    if (!op)
        return false;
    cur_op = *op;
    session = std::make_unique<Session>();
    session->hold = true;
    return true;
}

void NciToolpathWriter::PrepareLayer(TpLayer& layer)
{
    PushInstructionsDown(layer);
    MergeNeighbouringMoves(layer);
}

void NciToolpathWriter::TakeLayer(std::shared_ptr<TpLayer> layer,
                                  std::vector<std::shared_ptr<TpLayer>>* written)
{
    Session& s = *session;
    int32_t const number = ++s.layerNumber;
    if (!s.firstTaken)
    {
        s.firstTaken = true;
        s.firstSpeed = FirstContourSpeed(layer.get());
    }
    TpMovement* first = nullptr;
    bool firstIsLeadIn = false;
    TpMovement* last = nullptr;
    auto const ends = [&](TpMovement* move, bool leadIn)
    {
        if (!move)
            return;
        if (!first)
        {
            first = move;
            firstIsLeadIn = leadIn;
        }
        last = move;
    };
    if (layer)
        for (auto const& section : layer->Sections())
            if (section)
                for (auto const& segment : section->Segments())
                    if (segment)
                        ForEachMoveInOrder(*segment, ends);
    if (first)
    {
        // A lead-in after a lead-out keeps its own instructions: they belong to the new deposition.
        if (s.lastMove &&
            !(firstIsLeadIn && s.lastMove->GetPathPosition() == TpMovement::PathPosition::LeadOut))
            MergeLists(*s.lastMove, *first);
        // The layers before have their last instructions: they are written.
        WriteWaitingLayers(written);
        s.lastMove = last;
    }
    s.waiting.emplace_back(std::move(layer), number);
}

void NciToolpathWriter::WriteWaitingLayers(std::vector<std::shared_ptr<TpLayer>>* written)
{
    Session& s = *session;
    for (auto& [layer, number] : s.waiting)
    {
        if (!s.stopped && g_endTivuToolpathProcessing.load())
            s.stopped = true;
        if (s.stopped || !layer)
            continue;
        SwitchToolOnAfterLeadIns(*layer);
        WriteLayer(*layer, number);
        if (written)
            written->push_back(std::move(layer));
    }
    s.waiting.clear();
}

bool NciToolpathWriter::Finish()
{
    if (!session)
        return false;
    Session& s = *session;
    WriteWaitingLayers(nullptr);
    s.lastMove = nullptr;
    bool handed = true;
    if (s.hold)
    {
        try
        {
            BnciFile& host = Cnc::Globals::Database::NciBinFileClass();
            s.HandOver(host, [&](TpComment const& comment) { AppendComment(host, TextOf(comment)); });
        }
        catch (std::system_error const&)
        {
            // A record held on disk could not be read back: the toolpath is not whole.
            handed = false;
        }
    }
    bool const whole = handed && !s.stopped && s.layerNumber > 0;
    session.reset();
    return whole;
}

BnciFile& NciToolpathWriter::File()
{
    if (!session || !session->hold)
        return Cnc::Globals::Database::NciBinFileClass();
    return session->Current();
}

void NciToolpathWriter::Prefetch(TpMovement const& move)
{
    if (aheadAt >= ahead.size() || ahead[aheadAt] != &move)
        return;
    constexpr std::size_t moveAhead = 12, referencesAhead = 6, instructionsAhead = 3;
    if (aheadAt + moveAhead < ahead.size())
        PrefetchMove(*ahead[aheadAt + moveAhead]);
    if (aheadAt + referencesAhead < ahead.size())
        PrefetchMovesReferences(*ahead[aheadAt + referencesAhead]);
    if (aheadAt + instructionsAhead < ahead.size())
        PrefetchMovesInstructions(*ahead[aheadAt + instructionsAhead]);
    ++aheadAt;
}

void NciToolpathWriter::WriteLayer(TpLayer& layer, int32_t layerNumber)
{
    TextScope const texts(commentTexts);
    // The layer's moves were made on other threads: while one is written, those after it are brought in
    // from memory (Prefetch).
    ahead.clear();
    std::vector<std::size_t> segmentStarts;
    for (auto const& section : layer.Sections())
        if (section)
            for (auto const& segment : section->Segments())
                if (segment)
                {
                    segmentStarts.push_back(ahead.size());
                    ForEachMoveInOrder(*segment,
                                       [this](TpMovement* move, bool)
                                       {
                                           if (move)
                                               ahead.push_back(move);
                                       });
                }
    std::size_t segmentNumber = 0;
    bool layerGate = true;
    WriteInstructions(layer.PreInstructions(), layerGate);
    if (startOfOperationMode == 0)
        WriteStartOfOperation();
    for (auto const& section : layer.Sections())
    {
        if (!section)
            continue;
        bool sectionGate = true;
        WriteInstructions(section->PreInstructions(), sectionGate);
        if (startOfOperationMode == 1)
            WriteStartOfOperation();
        for (auto const& segment : section->Segments())
            if (segment)
            {
                aheadAt = segmentStarts[segmentNumber++];
                WriteSegment(*segment, section->GetToolpathType(), layerNumber, layer.zHeight);
            }
        sectionGate = true;
        WriteInstructions(section->PostInstructions(), sectionGate);
    }
    layerGate = true;
    WriteInstructions(layer.PostInstructions(), layerGate);
    ahead.clear();
}

void NciToolpathWriter::PushInstructionsDown(TpLayer& layer)
{
    auto& sections = layer.Sections();
    if (!sections.empty() && sections.front() && sections.back())
    {
        sections.front()->AddPreInstructions(layer.PreInstructions());
        sections.back()->AddPostInstructions(layer.PostInstructions());
        layer.ClearPrePostInstructions();
    }
    for (auto const& section : sections)
    {
        if (!section)
            continue;
        auto& segments = section->Segments();
        if (!segments.empty() && segments.front() && segments.back())
        {
            segments.front()->AddPreInstructions(section->PreInstructions());
            segments.back()->AddPostInstructions(section->PostInstructions());
            section->ClearPrePostInstructions();
        }
        for (auto const& segment : segments)
        {
            if (!segment)
                continue;
            if (TpMovement* first = segment->FirstMove())
                first->AddPreInstructions(segment->PreInstructions());
            if (TpMovement* last = segment->LastMove())
                last->AddPostInstructions(segment->PostInstructions());
            segment->ClearPrePostInstructions();
        }
    }
}

void NciToolpathWriter::MergeNeighbouringMoves(TpLayer& layer)
{
    TpMovement* prev = nullptr;
    auto visit = [&prev](TpMovement* cur, bool leadIn)
    {
        if (!cur)
            return;
        // A lead-in after a lead-out keeps its own instructions: they belong to the new deposition.
        if (prev && !(leadIn && prev->GetPathPosition() == TpMovement::PathPosition::LeadOut))
            MergeLists(*prev, *cur);
        prev = cur;
    };
    for (auto const& section : layer.Sections())
        if (section)
            for (auto const& segment : section->Segments())
                if (segment)
                    ForEachMoveInOrder(*segment, visit);
}

void NciToolpathWriter::SwitchToolOnAfterLeadIns(TpLayer& layer)
{
    for (auto const& section : layer.Sections())
    {
        if (!section)
            continue;
        for (auto const& segment : section->Segments())
        {
            if (!segment || segment->leadIns.empty())
                continue;
            for (auto const& leadIn : segment->leadIns)
                if (leadIn && leadIn->PreInstructions())
                    std::erase_if(*leadIn->PreInstructions(), [](std::shared_ptr<TpInstruction> const& i)
                                  { return i && i->Type() == TpInstructionType::toolOnOff; });
            TpMovement* last = segment->leadIns.back().get();
            if (last && !(last->PostInstructions() &&
                          FirstInstructionOfKind(*last->PostInstructions(), TpInstructionType::toolOnOff)))
                last->AddPostInstruction(std::make_shared<TpToolOnOff>(true));
        }
    }
}

void NciToolpathWriter::WriteSegment(TpSegment& segment, ToolpathType type, int32_t layerNumber,
                                     double layerValue)
{
    TextScope const texts(commentTexts);
    bool gate = true;
    if (type == ToolpathType::boundary)
    {
        bool const flag = segment.segmentFlag;
        int32_t const kind = segment.segmentClass;
        if (!((!flag && (kind == 1 || kind == 3)) || (flag && (kind == 1 || kind == 2))))
        {
            if (TpMovement* first = segment.FirstMove())
                WriteInstructions(first->PreInstructions(), gate);
            return;
        }
    }

    for (auto const& move : segment.approachMoves)
        if (move)
            WriteMove(*move, MoveKind::approach, type, layerNumber, layerValue, gate);
    for (auto const& move : segment.leadIns)
        if (move)
            WriteMove(*move, MoveKind::leadIn, type, layerNumber, layerValue, gate);
    if (!segment.leadIns.empty() && segment.leadIns.back() &&
        !(InstructionFlags(segment.leadIns.back()->PostInstructions()) & 1))
        OutputDebugStringW(L"error: contour flag 1000 missing on last lead-in move.");
    for (std::size_t i = 0; i < segment.contourMoves.size(); ++i)
        if (segment.contourMoves[i])
            WriteMove(*segment.contourMoves[i],
                      i + 1 < segment.contourMoves.size() ? MoveKind::main : MoveKind::lastMain, type,
                      layerNumber, layerValue, gate);
    for (auto const& move : segment.leadOuts)
        if (move)
            WriteMove(*move, MoveKind::leadOut, type, layerNumber, layerValue, gate);
    if (!segment.leadOuts.empty() && segment.leadOuts.back() &&
        !(InstructionFlags(segment.leadOuts.back()->PostInstructions()) & 0x8000))
        OutputDebugStringW(L"error: contour flag 200 missing on last lead-out move.");
    if (segment.retractMove)
        WriteMove(*segment.retractMove, MoveKind::retract, type, layerNumber, layerValue, gate);
    WriteInstructions(segment.PostInstructions(), gate);
}

void NciToolpathWriter::WriteMove(TpMovement& move, MoveKind kind, ToolpathType type, int32_t layerNumber,
                                  double layerValue, bool& gate)
{
    Prefetch(move);
    ProfileEnt const& geometry = move.Geometry();
    VectorEnt const& end = geometry.EndPt();
    if (geometry.StartPt().DistanceSquared(end) < 1.0000000000000002e-10)
        return;

    WriteInstructions(move.PreInstructions(), gate);
    if (move.controllerParams)
        WriteComment(ProcessCommentText(*move.controllerParams, type, layerNumber, layerValue), gate);

    // Every record's tool vector has the length the readers take for half the tool diameter. A tool of no
    // (or an unusable) diameter writes unit vectors: the axis point must not fall on the tip, which would
    // lose the tool direction.
    constexpr double shortestToolVector = 1e-6;
    double const length =
        toolVectorLength >= shortestToolVector && std::isfinite(toolVectorLength) ? toolVectorLength : 1.0;
    VectorEnt toolVector = move.toolVector;
    if (std::fabs(toolVector.Length() - length) >= 1e-8)
    {
        toolVector = toolVector.Normalized() * length;
        toolVectorRescaled = true;
    }

    double feed = -2.0;
    if (move.isFeedMove)
    {
        // Read through a const holder: the move's own copy of its settings is not made for reading.
        if (PrivateControllerParams const& settings = move.feedControllerParams)
        {
            feed = settings->TravelSpeed();
            lastFeed = feed;
        }
        else
        {
            if (!feedWarningGiven)
            {
                feedWarningGiven = true;
                std::wstring const text = NciResourceString(IsMetric() ? 226 : 227);
                if (warningSink)
                    warningSink(text);
                else
                    post_warning(L"%s", text.c_str(), nullptr, false);
            }
            feed = lastFeed > 0.0 ? lastFeed : defaultFeed;
        }
    }

    int32_t const flags = InstructionFlags(move.PostInstructions());
    bool written = false;
    wr_five_axis(File(), ToHostPoint(end), ToHostPoint(end + toolVector), feed, MoveKindCode(kind, flags),
                 flags, ToHostPoint(move.secondaryToolVector), written, ToHostPoint(move.auxiliaryVector));
    WriteInstructions(move.PostInstructions(), gate);
}

std::wstring const& NciToolpathWriter::ProcessCommentText(ControllerParams& params, ToolpathType type,
                                                          int32_t layerNumber, double layerValue)
{
    CommentTexts& cache = commentTexts;
    if (cache.scopes > 0)
        for (CommentText const& kept : cache.texts)
            if (kept.params == &params && kept.type == type && kept.layerNumber == layerNumber &&
                kept.layerValue == layerValue)
                return kept.text;
    CommentText& made = cache.texts[cache.next];
    cache.next = (cache.next + 1) % CommentTexts::Kept;
    made.text = params.AsString(type, layerNumber, layerValue);
    made.params = cache.scopes > 0 ? &params : nullptr;
    made.type = type;
    made.layerNumber = layerNumber;
    made.layerValue = layerValue;
    return made.text;
}

void NciToolpathWriter::WriteInstructions(NciInstructionList const* instructions, bool& gate)
{
    if (!instructions)
        return;
    for (auto const& instruction : *instructions)
    {
        if (!instruction)
            continue;
        // A comment whose text waits for the whole toolpath takes its place among the records held, and its
        // record is made as they are handed over. Its first words are the final text's: a process comment
        // still passes the gate here.
        if (session && session->hold && instruction->Type() == TpInstructionType::comment &&
            static_cast<TpComment const&>(*instruction).pending)
        {
            auto const& comment = static_cast<TpComment const&>(*instruction);
            if (IsProcessComment(TextOf(comment)))
            {
                if (!gate)
                    continue;
                gate = false;
            }
            File();
            session->slots.push_back(
                {session->Held(), std::static_pointer_cast<TpComment const>(instruction)});
            continue;
        }
        WriteInstruction(*instruction, gate);
    }
}

void NciToolpathWriter::WriteInstruction(TpInstruction const& instruction, bool& gate)
{
    switch (instruction.Type())
    {
    case TpInstructionType::comment:
        WriteComment(TextOf(static_cast<TpComment const&>(instruction)), gate);
        break;
    case TpInstructionType::laserPower:
    {
        double const power = static_cast<TpLaserPower const&>(instruction).LaserPower();
        if (power == lastLaserPower)
            break;
        WriteReals(0.0, power);
        lastLaserPower = power;
        break;
    }
    case TpInstructionType::materialDwell:
        WriteReals(static_cast<TpMaterialDwell const&>(instruction).DwellTime(), 0.0);
        break;
    case TpInstructionType::outputReductionOnOff:
    {
        double const fraction = static_cast<TpOutputReductionOnOff const&>(instruction).reduction;
        long const percent = std::lrint((1.0 - fraction) * 100.0);
        if (std::fabs(static_cast<double>(percent) - lastReductionPercent) < 0.001)
            break;
        lastReductionPercent = static_cast<double>(percent);
        WriteComment(L"G14F" + std::to_wstring(percent), gate);
        break;
    }
    case TpInstructionType::tangentialFollowing:
        if (static_cast<TangentialFollowingCommand const&>(instruction).state == TanFollowState::follow)
            WriteComment(L"G66~", gate);
        break;
    default:
        break;
    }
}

nci_bin& NciToolpathWriter::FreshRecord(int16_t code, std::size_t used)
{
    if (!scratch)
        scratch = std::make_unique<nci_bin>();
    // Only the bytes the record uses are cleared: the file reads no further (Append with `used`).
    std::memset(scratch.get(), 0, used);
    scratch->code = code;
    scratch->op_idn = operationId;
    return *scratch;
}

void NciToolpathWriter::WriteComment(std::wstring_view text, bool& gate)
{
    if (IsProcessComment(text))
    {
        if (!gate)
            return;
        gate = false;
    }
    AppendComment(File(), text);
}

void NciToolpathWriter::AppendComment(BnciFile& file, std::wstring_view text)
{
    // A longer text is cut to the record's room and still terminated.
    nci_bin& record = FreshRecord(NciCode::Comment, offsetof(nci_bin, u.text));
    file.Append(record, PutCommentText(record, text));
}

void NciToolpathWriter::WriteReals(double first, double second)
{
    constexpr std::size_t used = offsetof(nci_bin, u.reals.third);
    nci_bin& record = FreshRecord(NciCode::Dwell, used);
    record.u.reals.dwell = first;
    record.u.reals.laser_power = second;
    File().Append(record, used);
}

bool NciToolpathWriter::WriteStartOfOperation()
{
    double const speed = session && session->firstTaken
                             ? session->firstSpeed
                             : FirstContourSpeed(layers.empty() ? nullptr : layers.front().get());
    hostsdk::SetOpFirstTravelSpeed(cur_op, speed);
    bool written = false;
    wr_sof(File(), 16, false, written);
    return written;
}

int32_t NciToolpathWriter::InstructionFlags(NciInstructionList const* instructions)
{
    uint16_t tool = 0;
    uint16_t material = 0;
    if (instructions)
        for (auto const& instruction : *instructions)
        {
            if (!instruction)
                continue;
            if (instruction->Type() == TpInstructionType::toolOnOff)
                tool = static_cast<TpToolOnOff const&>(*instruction).on ? 1 : 2;
            else if (instruction->Type() == TpInstructionType::materialFeedOnOff)
                material = static_cast<TpMaterialFeedONOFF const&>(*instruction).on ? 0x4000 : 0x8000;
        }
    return static_cast<int16_t>(static_cast<uint16_t>(tool | material));
}
