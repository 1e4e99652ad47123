/*
 * Turns generated toolpath layers into indented text, wide or UTF-8, from one template, so both
 * forms have the same lines. A builder walks a layer through its sections, segments and moves and
 * appends to a string its caller owns, with the instructions of each level before and after what
 * they belong to. Whole toolpaths are built a layer per task in parallel and joined in list order;
 * a single layer can also be built alone, noting where comments still await their final text. The
 * report functions only forward to the report generator.
 */
#include "platform/host/app/ToolpathOutput.h"

#include "Baskel/Toolpath/TpInstruction.h"
#include "Dravin/DravinGeneric/operation/ToolpathReport.h"
#include "Tivu/Parallel.h"
#include "platform/win/WideText.h"

#include <algorithm>
#include <charconv>
#include <string_view>
#include <type_traits>
#include <vector>

namespace
{
// Appends wide text to the output as it stands (wide output) or as its UTF-8 bytes.
void AppendText(std::wstring& out, std::wstring_view text)
{
    out += text;
}

// Plain ASCII, the usual case, is narrowed a character at a time; a single character from 0x80 up
// sends the whole text through the converter, which needs a std::wstring made first.
void AppendText(std::string& out, std::wstring_view text)
{
    bool ascii = true;
    for (wchar_t const c : text)
        ascii = ascii && static_cast<unsigned long>(c) < 0x80;
    if (!ascii)
    {
        out += winstub::WideToUtf8(std::wstring(text));
        return;
    }
    for (wchar_t const c : text)
        out += static_cast<char>(c);
}

// The text of one layer's block, written straight into the caller's string: numbers by std::to_chars (the
// "%f" and "%d" texts std::to_wstring gives, without its locale and wide-character work per number), the
// writers' words converted once per builder, and no string made per move.
template <typename Char> class TextBuilder
{
public:
    using Text = std::basic_string<Char>;

    // Looks up the words once, so that a move only copies a ready text. `out` and `pending` are
    // kept by reference and pointer and must outlive the builder; without `pending`, waiting
    // comments are written like others and not noted.
    TextBuilder(TpLayerList const& layers, int32_t operationId, Text& out,
                std::vector<PendingText>* pending = nullptr)
        : m_words(operationId, layers), m_out(out), m_pending(pending)
    {
        // Starts at 1 because slot 0 holds the retract's word, set below. The control words also
        // start at 1; their slot 0 stays empty, and Line writes nothing for an empty word.
        for (int p = 1; p < kPositions; ++p)
            AppendText(m_positions[p], m_words.GetPathPosition(static_cast<PathPosition>(p)));
        AppendText(m_positions[0], L"Retract");
        AppendText(m_move, L"Move");
        for (int c = 1; c < kControls; ++c)
            AppendText(m_controls[c], m_words.GetControlFlags(static_cast<ControlFlags>(c)));
        for (int p = 0; p < kPasses; ++p)
            AppendText(m_passes[p], m_words.GetPassTypeFlag(static_cast<PassTypeFlag>(p)));
    }

    // The block of one layer; blocks depend on no other layer.
    void Build(TpLayer const& layer)
    {
        Indent(0);
        Ascii("Layer ");
        Integer(layer.layerNumber);
        Ascii(" zHeight: ");
        Fixed(layer.zHeight);
        Ascii("\n");
        Instructions(1, layer.PreInstructions());
        int sectionNumber = 0;
        // Numbers count the sections written, not the places in the list: with a null entry
        // between two sections, these are numbered 1 and 2. Segments are numbered the same way,
        // from 1 again in each section.
        for (auto const& section : layer.Sections())
        {
            if (section)
                Section(*section, ++sectionNumber);
        }
        Instructions(1, layer.PostInstructions());
    }

private:
    static constexpr int kPositions = 11;
    static constexpr int kControls = 5;
    static constexpr int kPasses = 3;

    void Indent(int depth) { m_out.append(static_cast<std::size_t>(2 * depth), Char(' ')); }

    // For ASCII only: the wide form widens each char as it stands, without decoding.
    void Ascii(std::string_view text)
    {
        if constexpr (std::is_same_v<Char, char>)
            m_out.append(text);
        else
            m_out.append(text.begin(), text.end());
    }

    void Chars(char const* first, char const* last)
    {
        Ascii(std::string_view(first, static_cast<std::size_t>(last - first)));
    }

    void Integer(long long value)
    {
        // Room enough for any long long: the longest, the lowest negative value, takes 20
        // characters with its sign, so the result of to_chars needs no error check.
        char digits[24];
        Chars(digits, std::to_chars(digits, digits + sizeof digits, value).ptr);
    }

    void Fixed(double value)
    {
        char digits[FixedCharsSize];
        Chars(digits, FixedChars(digits, value));
    }

    // An empty text leaves no trace, not even its indent or a blank line.
    void Line(int depth, Text const& text)
    {
        if (text.empty())
            return;
        Indent(depth);
        m_out += text;
        m_out += Char('\n');
    }

    void Section(TpSection const& section, int number)
    {
        Indent(1);
        Ascii("Section ");
        Integer(number);
        Ascii(": ");
        AppendText(m_out, section.ToolpathTypeAsString());
        m_out += Char('\n');
        Instructions(2, section.PreInstructions());
        int segmentNumber = 0;
        for (auto const& segment : section.Segments())
        {
            if (segment)
                Segment(*segment, ++segmentNumber);
        }
        Instructions(2, section.PostInstructions());
    }

    void Segment(TpSegment const& segment, int number)
    {
        auto const passValue = static_cast<int>(segment.passType);
        // Holds the word of a pass type outside the table, which is asked for on the spot. It is
        // declared out here because `pass` below may refer to it until the heading is written.
        Text other;
        if (passValue < 0 || passValue >= kPasses)
            AppendText(other, m_words.GetPassTypeFlag(segment.passType));
        Text const& pass = passValue < 0 || passValue >= kPasses ? other : m_passes[passValue];
        Indent(2);
        Ascii("Segment ");
        Integer(number);
        if (!pass.empty())
        {
            Ascii(": ");
            m_out += pass;
        }
        m_out += Char('\n');
        Instructions(3, segment.PreInstructions());
        bool const fill = segment.passType == PassTypeFlag::fillPass;
        auto moves = [&](TpMovementList const& list, bool contour)
        {
            for (std::size_t i = 0; i < list.size(); ++i)
            {
                // The last contour move is told by its place in the list, so if the final entry is
                // null, no move of the segment gets the last-move word.
                if (list[i])
                    Move(*list[i], fill, contour && i + 1 == list.size());
            }
        };
        moves(segment.approachMoves, false);
        moves(segment.leadIns, false);
        moves(segment.contourMoves, true);
        moves(segment.leadOuts, false);
        if (segment.retractMove)
            Move(*segment.retractMove, fill, false);
        Instructions(3, segment.PostInstructions());
    }

    void Move(TpMovement const& move, bool fill, bool lastContourMove)
    {
        Instructions(3, move.PreInstructions());
        // In the word table each fill word follows its plain one, so the shift picks between them:
        // a contour move takes 5, or 6 in a fill pass, and the last contour move 7 or 8. Retracts
        // and moves of undefined position have one word for both.
        int const shift = fill ? 1 : 0;
        Text const* word = &m_move;
        switch (move.GetPathPosition())
        {
        case TpMovement::PathPosition::Approach:
            word = &m_positions[1 + shift];
            break;
        case TpMovement::PathPosition::LeadIn:
            word = &m_positions[3 + shift];
            break;
        case TpMovement::PathPosition::Contour:
            word = &m_positions[(lastContourMove ? 7 : 5) + shift];
            break;
        case TpMovement::PathPosition::LeadOut:
            word = &m_positions[9 + shift];
            break;
        case TpMovement::PathPosition::Retract:
            word = &m_positions[0];
            break;
        case TpMovement::PathPosition::Undefined:
            break;
        }
        ProfileEnt const& geometry = move.Geometry();
        // The move's line is put together in one buffer and appended once: a toolpath has millions of them,
        // and an append a word cost more than the numbers.
        Char line[6 * FixedCharsSize + 64];
        Char* at = line;
        // Six spaces are the indent of depth 3, the depth of the move's own instructions, written
        // here directly because Indent appends to the output and not to this buffer.
        for (int i = 0; i < 6; ++i)
            *at++ = Char(' ');
        at = std::copy(word->begin(), word->end(), at);
        at = Put(at, move.isFeedMove ? " feed ( " : " rapid ( ");
        at = PutPoint(at, geometry.StartPt());
        at = Put(at, ") ( ");
        at = PutPoint(at, geometry.EndPt());
        at = Put(at, ")\n");
        m_out.append(line, static_cast<std::size_t>(at - line));
        Instructions(3, move.PostInstructions());
    }

    static Char* Put(Char* at, std::string_view text) { return std::copy(text.begin(), text.end(), at); }

    // The digits are made as char. Narrow output takes them in place; wide output goes through a
    // small buffer and is widened. Both return the new end, from which the next piece is written.
    static Char* PutFixed(Char* at, double value)
    {
        if constexpr (std::is_same_v<Char, char>)
            return FixedChars(at, value);
        else
        {
            char digits[FixedCharsSize];
            return Put(
                at, std::string_view(digits, static_cast<std::size_t>(FixedChars(digits, value) - digits)));
        }
    }

    // "x, y, z" of a point's "( x, y, z)", as TpWritingEngine::GetPoint gives it.
    static Char* PutPoint(Char* at, VectorEnt const& p)
    {
        at = PutFixed(at, p.x);
        at = Put(at, ", ");
        at = PutFixed(at, p.y);
        at = Put(at, ", ");
        return PutFixed(at, p.z);
    }

    void Instructions(int depth, TpInstructionList const* list)
    {
        if (!list)
            return;
        for (auto const& instruction : *list)
        {
            if (instruction)
                Instruction(depth, instruction);
        }
    }

    // Takes the shared pointer, not a plain reference, so that a noted comment can share ownership
    // and outlast its layer. The casts rely on Type() naming the actual class; types without a
    // case write nothing.
    void Instruction(int depth, std::shared_ptr<TpInstruction> const& held)
    {
        TpInstruction const& instruction = *held;
        switch (instruction.Type())
        {
        case TpInstructionType::comment:
        {
            auto const& comment = static_cast<TpComment const&>(instruction);
            Indent(depth);
            m_out += Char('(');
            // Taken after the opening bracket, so offset and length cover the comment's text
            // alone. The offset counts from the start of the output string, and is a place within
            // the block only if that string was empty at the start.
            std::size_t const at = m_out.size();
            AppendText(m_out, std::wstring_view(comment.comment.GetString()));
            if (comment.pending && m_pending)
                m_pending->push_back(
                    {at, m_out.size() - at, std::static_pointer_cast<TpComment const>(held)});
            Ascii(")\n");
            return;
        }
        case TpInstructionType::toolOnOff:
            Line(depth, Control(static_cast<TpToolOnOff const&>(instruction).on ? ControlFlags::laserOn
                                                                                : ControlFlags::laserOff));
            return;
        case TpInstructionType::materialFeedOnOff:
            Line(depth,
                 Control(static_cast<TpMaterialFeedONOFF const&>(instruction).on ? ControlFlags::feedOn
                                                                                 : ControlFlags::feedOff));
            return;
        case TpInstructionType::laserPower:
            Indent(depth);
            Ascii("LaserPower ");
            Fixed(static_cast<TpLaserPower const&>(instruction).laserPower);
            m_out += Char('\n');
            return;
        case TpInstructionType::materialDwell:
            Indent(depth);
            Ascii("Dwell ");
            Fixed(static_cast<TpMaterialDwell const&>(instruction).dwellTime);
            m_out += Char('\n');
            return;
        default:
            return;
        }
    }

    // No range check: the flag's value must be below kControls.
    Text const& Control(ControlFlags flag) const { return m_controls[static_cast<int>(flag)]; }

    TpWritingEngine m_words;
    Text& m_out;
    std::vector<PendingText>* m_pending;
    // The position words by the writers' PathPosition value; [0] the retract's.
    Text m_positions[kPositions];
    Text m_move;
    // The control words by ControlFlags value, the pass words by PassTypeFlag value (empty where none).
    Text m_controls[kControls];
    Text m_passes[kPasses];
};

// The blocks of `count` layers from `first` on, each made into a string of its own, joined in order.
template <typename Char>
std::basic_string<Char> JoinedBlocks(TpLayerList const& layers, int32_t operationId, std::size_t first = 0,
                                     std::size_t count = static_cast<std::size_t>(-1))
{
    using Text = std::basic_string<Char>;
    // `first` is clamped before the subtraction, which would otherwise wrap round. Of 10 layers,
    // first 8 and count 5 give 2 blocks; first 12 becomes 10 and gives none, so the text is empty.
    // The default count, the largest size_t, means all that remain.
    first = std::min(first, layers.size());
    count = std::min(count, layers.size() - first);
    std::vector<Text> blocks(count);
    // Each task has its own builder and writes only to its own string, so no lock is needed and
    // the order of finishing does not matter. A null layer leaves its block empty.
    tivu::ParallelForEach(count,
                          [&](std::size_t i)
                          {
                              if (layers[first + i])
                                  TextBuilder<Char>(layers, operationId, blocks[i]).Build(*layers[first + i]);
                          });
    std::size_t size = 0;
    for (Text const& block : blocks)
        size += block.size();
    Text text;
    text.reserve(size);
    for (Text& block : blocks)
    {
        text += block;
        // The swap frees the block's memory as soon as it is copied; clear() could keep it
        // allocated until the end.
        Text().swap(block);
    }
    return text;
}
} // namespace

std::wstring ToolpathText(TpLayerList const& layers, int32_t operationId)
{
    return JoinedBlocks<wchar_t>(layers, operationId);
}

std::string ToolpathTextUtf8(TpLayerList const& layers, int32_t operationId)
{
    return JoinedBlocks<char>(layers, operationId);
}

std::string ToolpathTextUtf8(TpLayerList const& layers, int32_t operationId, std::size_t first,
                             std::size_t count)
{
    return JoinedBlocks<char>(layers, operationId, first, count);
}

std::string ToolpathLayerUtf8(TpLayer const& layer, int32_t operationId, std::vector<PendingText>& pending)
{
    // The builder's words ask for a layer list, but the block is made from `layer` alone, so one
    // empty list serves every call.
    static TpLayerList const none;
    std::string text;
    // `text` starts empty, which makes the offsets added to `pending` places in the returned
    // block. Entries already in `pending` are kept.
    TextBuilder<char>(none, operationId, text, &pending).Build(layer);
    return text;
}

// Uses the same conversion as the block, without brackets or indent, so it fits the noted range. A
// text of another length moves whatever follows it, the later offsets included.
std::string CommentTextUtf8(TpComment const& comment)
{
    std::string text;
    AppendText(text, std::wstring_view(comment.comment.GetString()));
    return text;
}

std::wstring ToolpathReportText(TpLayerList const& layers, bool metric, std::string const& timeStamp)
{
    // The function called differs from this one by its capital P, so this forwards and does not
    // call itself.
    return ToolPathReportText(layers, metric, timeStamp);
}

std::string ToolpathReportUtf8(TpLayerList const& layers, bool metric, std::string const& timeStamp)
{
    return ToolPathReportUtf8(layers, metric, timeStamp);
}
