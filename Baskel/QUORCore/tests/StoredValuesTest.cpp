// What the system writes, it reads back as written: the engine sets' defaults, the planes the build-plane
// setter stores, and the values at the edges of what the pages, setters and converters store. And a name in
// a document that no reader takes (a misspelt attribute, an unknown element) is told, where it was passed
// over without a word.
#include "Baskel/Params/XmlImportRefusals.h"
#include "Baskel/QUORCore/Params/QUOROutlineEngineParams.h"
#include "Baskel/QUORCore/Params/QUORPlanarSliceEngineParams.h"
#include "Baskel/QUORCore/Params/QUORSurfaceOutlineEngineParams.h"

#include "Baskel/QUORCore/tests/QUORTestSupport.h"
#include "platform/win/WideText.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

namespace storedvalues
{
// The set read from the document and written again, with what the reading refused and left unread; the
// written text read into a fresh set writes the same text again.
struct ReadBack
{
    std::string written;
    std::string refused;
    std::string unread;
};

template <typename Set> ReadBack ReadAndWrite(std::string const& document, bool metric)
{
    ReadBack back;
    Set first(metric);
    {
        XmlImportRefusals refusals;
        xmltest::Imported(first, document);
        back.refused = winstub::WideToUtf8(refusals.Text());
        back.unread = winstub::WideToUtf8(refusals.UnreadText());
    }
    back.written = xmltest::Exported(first);
    Set second(metric);
    xmltest::Imported(second, back.written);
    EXPECT_EQ(xmltest::Exported(second), back.written) << "written twice";
    return back;
}

template <typename Set> std::string Defaults(bool metric)
{
    Set set(metric);
    return xmltest::Exported(set);
}

// The document with the first value of the attribute replaced.
std::string WithValue(std::string document, std::string const& attribute, std::string const& value)
{
    std::string const key = " " + attribute + "=\"";
    std::size_t const at = document.find(key);
    EXPECT_NE(at, std::string::npos) << attribute;
    if (at == std::string::npos)
        return document;
    std::size_t const start = at + key.size();
    document.replace(start, document.find('"', start) - start, value);
    return document;
}

// The text of the attribute's first value in the document.
std::string ValueOf(std::string const& document, std::string const& attribute)
{
    std::string const key = " " + attribute + "=\"";
    std::size_t const at = document.find(key);
    if (at == std::string::npos)
        return "(none)";
    std::size_t const start = at + key.size();
    return document.substr(start, document.find('"', start) - start);
}

using Matrix3 = mathkit::Matrix<3, 3, double>;
} // namespace storedvalues

using storedvalues::ReadAndWrite;

TEST(StoredValues, EverySetTheSystemWritesReadsBackAsWritten)
{
    using storedvalues::Defaults;
    struct SetCase
    {
        char const* what;
        std::string document;
        storedvalues::ReadBack (*read)(std::string const&, bool);
        bool metric;
    } const sets[] = {
        {"planar slice, metric", Defaults<QUORPlanarSliceEngineParams>(true), ReadAndWrite<QUORPlanarSliceEngineParams>,
         true},
        {"planar slice, inch", Defaults<QUORPlanarSliceEngineParams>(false), ReadAndWrite<QUORPlanarSliceEngineParams>,
         false},
        {"outline, metric", Defaults<QUOROutlineEngineParams>(true), ReadAndWrite<QUOROutlineEngineParams>, true},
        {"outline, inch", Defaults<QUOROutlineEngineParams>(false), ReadAndWrite<QUOROutlineEngineParams>, false},
        {"surface outline, metric", Defaults<QUORSurfaceOutlineEngineParams>(true),
         ReadAndWrite<QUORSurfaceOutlineEngineParams>, true},
        {"surface outline, inch", Defaults<QUORSurfaceOutlineEngineParams>(false),
         ReadAndWrite<QUORSurfaceOutlineEngineParams>, false},
    };
    for (SetCase const& s : sets)
    {
        SCOPED_TRACE(s.what);
        storedvalues::ReadBack const back = s.read(s.document, s.metric);
        EXPECT_EQ(back.refused, "");
        // A name the set writes is one it knows, whether or not it reads it back.
        EXPECT_EQ(back.unread, "");
        EXPECT_EQ(back.written, s.document);
    }

    // The planes the setter stores, each of its own cases among them: rows scaled to unit length, a third row
    // replaced by the cross product, a second row not made square to the first, and a third row kept since
    // it lies within 1e-5 of the cross product. The old reader refused the last two (it asked for square
    // rows within 1e-6).
    using storedvalues::Matrix3;
    struct PlaneCase
    {
        char const* what;
        Matrix3 rows;
    } const planes[] = {
        {"rows 2, 3, 7", Matrix3{2, 0, 0, 0, 3, 0, 0, 0, 7}},
        {"third row turned over", Matrix3{1, 0, 0, 0, 1, 0, 0, 0, -1}},
        {"second row at 45 degrees to the first", Matrix3{1, 0, 0, 1, 1, 0, 0, 0, 1}},
        {"third row 1e-6 off the normal", Matrix3{1, 0, 0, 0, 1, 0, 0.000001, 0, 1}},
        {"a turned frame", Matrix3{0, 0, 1, 1, 0, 0, 0, 1, 0}},
    };
    for (PlaneCase const& p : planes)
    {
        SCOPED_TRACE(p.what);
        QUORPlanarSliceEngineParams set(true);
        ASSERT_TRUE(set.SetBuildPlane(p.rows));
        std::string const document = xmltest::Exported(set);
        storedvalues::ReadBack const back = ReadAndWrite<QUORPlanarSliceEngineParams>(document, true);
        EXPECT_EQ(back.refused, "");
        EXPECT_EQ(back.written, document);
    }

    // Values at the edges of the pages' fields (1e38 stands for no limit), of the setters and of the
    // converters' verbatim copies, each written into the defaults as the writer writes it.
    struct ValueCase
    {
        char const* attribute; // its first element in the planar slice's document
        double value;
    } const values[] = {
        {"chordTol", 1e38},           // the common toolpath page's own limit
        {"chordTol", 1e-8},           // the setter's least
        {"layerHeight", 1e38},
        {"ctwDist", -1e38},
        {"toolClearanceHeight", 1e38},
        {"toolInitialHeight", 1e38},
        {"approachRapidLength", 1e38},
        {"outerOffset", -1e38},       // the offsets' fields are unbounded
        {"innerOffset", 1e38},
        {"numTopLayers", 1500},       // the planar page holds the count unbound
        {"numTopLayers", 2147483647}, // the setter stores any count
        {"numUncompressedRaftLayers", 1500},
        {"travelSpeed", 1e38},
        {"primeTime", 1e38},
        {"reverseRPM", 1e38},
        {"layerDwellTime", 1e38},
        {"coastDistance", 1e38},
        {"leadInLength", 1e38},
        {"startStopOverlapRatio", -15}, // the setter takes any ratio of at most 1, negatives too
        {"startStopOverlapRatio", 1},
        {"deltaAngle", 270},          // the running angle is never brought back into a turn
        {"deltaAngle", 360},
        {"deltaAngle", -270},
        {"fillAngleTolerance", 200},  // the setter takes any tolerance above 0
        {"fillStepTolerance", 45},
        {"maxSideOvlpDist", 1e38},
        {"maxSideOvlpDist", 99999},
        {"maxEndOvlpDist", 1e38},
        {"maxGapStitchDist", 1e38},
        {"surfaceTolerance", 1e38},
    };
    std::string const defaults = Defaults<QUORPlanarSliceEngineParams>(true);
    for (ValueCase const& v : values)
    {
        SCOPED_TRACE(std::string(v.attribute) + " " + std::to_string(v.value));
        // The value as the set writes it: a set holding it writes the same text.
        char text[64];
        bool const whole = v.value == std::trunc(v.value) && std::fabs(v.value) < 1e10;
        std::snprintf(text, sizeof text, whole ? "%.0f" : "%.18g", v.value);
        std::string const document = storedvalues::WithValue(defaults, v.attribute, text);
        storedvalues::ReadBack const back = ReadAndWrite<QUORPlanarSliceEngineParams>(document, true);
        EXPECT_EQ(back.refused, "");
        EXPECT_EQ(back.unread, "");
        EXPECT_EQ(std::strtod(storedvalues::ValueOf(back.written, v.attribute).c_str(), nullptr), v.value);
    }
}

// A name the readers do not know keeps nothing from being read, but is told with its element and line: a
// misspelt travel speed was passed over without a word and the set kept its own.
TEST(StoredValues, NamesNoReaderTakesAreToldWithTheirElementAndLine)
{
    std::string document = xmltest::Exported(*std::make_unique<QUORPlanarSliceEngineParams>(true));
    std::string const speed = " travelSpeed=\"750\"";
    std::size_t const controller = document.find(speed);
    ASSERT_NE(controller, std::string::npos);
    document.replace(controller, speed.size(), "\n travelSped=\"500\"");
    std::size_t const fill = document.find("<QUORFillToolpathParams");
    ASSERT_NE(fill, std::string::npos);
    document.insert(fill, "\n<QUORFillToolpathParam doToolpath=\"true\"><BeadParams width=\"5\"/></QUORFillToolpathParam>");
    std::size_t const root = document.find("<QUORPlanarSliceEngineParams ") + std::string("<QUORPlanarSliceEngineParams").size();
    document.insert(root, " comment=\"\"");

    storedvalues::ReadBack const back = ReadAndWrite<QUORPlanarSliceEngineParams>(document, true);
    EXPECT_EQ(back.refused, "");
    EXPECT_EQ(back.unread, "QUORPlanarSliceEngineParams comment=\"\" (line 1) is read by no parameter set\n"
                           "ControllerParams travelSped=\"500\" (line 2) is read by no parameter set\n"
                           "element QUORFillToolpathParam in QUORPlanarSliceEngineParams (line 3) is read by no "
                           "parameter set");
    // The travel speed the document meant is not taken (the set keeps its 750); every other value is.
    EXPECT_EQ(storedvalues::ValueOf(back.written, "travelSpeed"), "750");
    EXPECT_EQ(back.written, xmltest::Exported(*std::make_unique<QUORPlanarSliceEngineParams>(true)));
}
