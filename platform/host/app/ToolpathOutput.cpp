#include "platform/host/app/ToolpathOutput.h"

#include "Baskel/Toolpath/TpInstruction.h"
#include "Tivu/Parallel.h"
#include "platform/win/FileSystem.h"
#include "platform/win/WideText.h"

#include <cmath>
#include <fstream>
#include <sstream>
#include <vector>

namespace
{
class TextBuilder
{
public:
    TextBuilder(TpLayerList const& layers, int32_t operationId) : m_words(operationId, layers) {}

    // The block of one layer; blocks depend on no other layer.
    std::wstring Build(TpLayer const& layer)
    {
        Line(0,
             L"Layer " + std::to_wstring(layer.layerNumber) + L" zHeight: " + std::to_wstring(layer.zHeight));
        Instructions(1, layer.PreInstructions());
        int sectionNumber = 0;
        for (auto const& section : layer.Sections())
        {
            if (section)
                Section(*section, ++sectionNumber);
        }
        Instructions(1, layer.PostInstructions());
        return m_text.str();
    }

private:
    void Line(int depth, std::wstring const& text)
    {
        m_text << std::wstring(2 * depth, L' ') << text << L'\n';
    }

    void Section(TpSection const& section, int number)
    {
        Line(1, L"Section " + std::to_wstring(number) + L": " + section.ToolpathTypeAsString());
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
        std::wstring const pass = m_words.GetPassTypeFlag(segment.passType);
        Line(2, L"Segment " + std::to_wstring(number) + (pass.empty() ? L"" : L": " + pass));
        Instructions(3, segment.PreInstructions());
        bool const fill = segment.passType == PassTypeFlag::fillPass;
        auto moves = [&](TpMovementList const& list, bool contour)
        {
            for (std::size_t i = 0; i < list.size(); ++i)
            {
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
        std::wstring word;
        int const shift = fill ? 1 : 0;
        switch (move.GetPathPosition())
        {
        case TpMovement::PathPosition::Approach:
            word = m_words.GetPathPosition(static_cast<PathPosition>(1 + shift));
            break;
        case TpMovement::PathPosition::LeadIn:
            word = m_words.GetPathPosition(static_cast<PathPosition>(3 + shift));
            break;
        case TpMovement::PathPosition::Contour:
            word = m_words.GetPathPosition(static_cast<PathPosition>((lastContourMove ? 7 : 5) + shift));
            break;
        case TpMovement::PathPosition::LeadOut:
            word = m_words.GetPathPosition(static_cast<PathPosition>(9 + shift));
            break;
        case TpMovement::PathPosition::Retract:
            word = L"Retract";
            break;
        case TpMovement::PathPosition::Undefined:
            word = L"Move";
            break;
        }
        ProfileEnt const& geometry = move.Geometry();
        Line(3, word + (move.isFeedMove ? L" feed " : L" rapid ") + m_words.GetPoint(geometry.StartPt()) +
                    L" " + m_words.GetPoint(geometry.EndPt()));
        Instructions(3, move.PostInstructions());
    }

    void Instructions(int depth, TpInstructionList const* list)
    {
        if (!list)
            return;
        for (auto const& instruction : *list)
        {
            if (!instruction)
                continue;
            std::wstring const text = InstructionText(*instruction);
            if (!text.empty())
                Line(depth, text);
        }
    }

    std::wstring InstructionText(TpInstruction const& instruction) const
    {
        switch (instruction.Type())
        {
        case TpInstructionType::comment:
            return L"(" + std::wstring(static_cast<TpComment const&>(instruction).comment.GetString()) + L")";
        case TpInstructionType::toolOnOff:
            return m_words.GetControlFlags(static_cast<TpToolOnOff const&>(instruction).on
                                               ? ControlFlags::laserOn
                                               : ControlFlags::laserOff);
        case TpInstructionType::materialFeedOnOff:
            return m_words.GetControlFlags(static_cast<TpMaterialFeedONOFF const&>(instruction).on
                                               ? ControlFlags::feedOn
                                               : ControlFlags::feedOff);
        case TpInstructionType::laserPower:
            return L"LaserPower " + std::to_wstring(static_cast<TpLaserPower const&>(instruction).laserPower);
        case TpInstructionType::materialDwell:
            return L"Dwell " + std::to_wstring(static_cast<TpMaterialDwell const&>(instruction).dwellTime);
        default:
            return L"";
        }
    }

    TpWritingEngine m_words;
    std::wostringstream m_text;
};

std::wstring TimeText(double seconds)
{
    double t = seconds > 0.0 && std::isfinite(seconds) ? seconds : 0.0;
    double const hours = std::floor(t / 3600.0);
    t -= hours * 3600.0;
    double const minutes = std::floor(t / 60.0);
    t -= minutes * 60.0;
    return std::to_wstring(static_cast<long long>(hours)) + L" hours " +
           std::to_wstring(static_cast<long long>(minutes)) + L" minutes " +
           std::to_wstring(static_cast<long long>(t)) + L" seconds ";
}
} // namespace

namespace
{
// The layers' blocks, each made on its own and turned into a string of the caller's kind, joined in order.
template <typename Text, typename Convert>
Text JoinedBlocks(TpLayerList const& layers, int32_t operationId, Convert const& convert)
{
    std::vector<Text> blocks(layers.size());
    tivu::ParallelForEach(layers.size(),
                          [&](std::size_t i)
                          {
                              if (layers[i])
                                  blocks[i] = convert(TextBuilder(layers, operationId).Build(*layers[i]));
                          });
    std::size_t size = 0;
    for (Text const& block : blocks)
        size += block.size();
    Text text;
    text.reserve(size);
    for (Text& block : blocks)
    {
        text += block;
        Text().swap(block);
    }
    return text;
}
} // namespace

std::wstring ToolpathText(TpLayerList const& layers, int32_t operationId)
{
    return JoinedBlocks<std::wstring>(layers, operationId,
                                      [](std::wstring&& block) { return std::move(block); });
}

std::string ToolpathTextUtf8(TpLayerList const& layers, int32_t operationId)
{
    return JoinedBlocks<std::string>(layers, operationId,
                                     [](std::wstring const& block) { return winstub::WideToUtf8(block); });
}

std::wstring ToolpathReportText(TpLayerList const& layers, bool metric, std::string const& timeStamp)
{
    std::wstring const distanceUnit = metric ? L"millimeters" : L"inches";
    std::wstring blocks;
    double totalLength = 0.0, totalTime = 0.0;
    for (auto const& layer : layers)
    {
        if (!layer)
            continue;
        double length = 0.0, time = 0.0;
        blocks += layer->LayerReport(length, time, metric);
        totalLength += length;
        totalTime += time;
    }
    std::wostringstream text;
    text << L"Report on additive tool path generation generated: " << winstub::Utf8ToWide(timeStamp) << L"\n"
         << std::wstring(89, L'=') << L"\n"
         << L"All distances are in " << distanceUnit << L".\n"
         << L"All times (unless otherwise noted) are measured in " << (metric ? L"seconds" : L"minutes")
         << L".\n\n"
         << L"Number of layers: " << layers.size() << L"\n"
         << L"Total tool path length: " << std::to_wstring(totalLength) << distanceUnit << L"\n"
         << L"Estimated deposition time: " << TimeText(metric ? totalTime : totalTime * 60.0) << L" \n\n"
         << blocks << L"\n";
    return text.str();
}

bool WriteTextFile(std::wstring const& path, std::wstring const& text)
{
    return WriteTextFile(path, winstub::WideToUtf8(text));
}

bool WriteTextFile(std::wstring const& path, std::string const& utf8)
{
    std::ofstream out(winstub::ToPath(path), std::ios::binary | std::ios::trunc);
    if (!out)
        return false;
    out.write(utf8.data(), static_cast<std::streamsize>(utf8.size()));
    out.close();
    return !out.fail();
}
