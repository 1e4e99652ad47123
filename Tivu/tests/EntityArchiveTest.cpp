/*
 * Checks the JSON text in which cereal stores lines, arcs and ellipses, and that reading it
 * restores them. Write and Read wrap one output and one input archive, so the numbering of kinds
 * and pointers starts afresh with each call. Some tests parse the written text to see which ids,
 * names and versions appear. Others read it back through base pointers, or alter the sample line
 * text and compare the resulting error. Together they fix the stored form, so a changed member
 * name or order shows up here.
 */
#include "Tivu/EntityArchive.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <sstream>
#include <string>
#include <utility>

using TivuNum::HalfPi;
using TivuNum::Pi;

namespace
{
// One line from (0, 0, 0) to (1, 0, 0), level 1 and colour 10, written unnamed through a pointer to
// ProfileEnt as the first value of a new archive.
char const* const kLineText = R"json({
    "value0": {
        "polymorphic_id": 2147483649,
        "polymorphic_name": "LineEnt",
        "ptr_wrapper": {
            "id": 2147483649,
            "data": {
                "cereal_class_version": 0,
                "ProfileEnt": {
                    "cereal_class_version": 0,
                    "BaseEnt": {
                        "cereal_class_version": 0,
                        "m_level": 1,
                        "m_color": 10
                    }
                },
                "m_startPt": {
                    "cereal_class_version": 0,
                    "x": 0.0,
                    "y": 0.0,
                    "z": 0.0
                },
                "m_endPt": {
                    "x": 1.0,
                    "y": 0.0,
                    "z": 0.0
                }
            }
        }
    }
})json";

// Archives its arguments and returns the closed archive's text.
template <class... T> std::string Write(T const&... values)
{
    // The archive writes its closing brace when it is destroyed. The inner block ends it before
    // the text is taken; without the block the JSON would be incomplete.
    std::ostringstream out;
    {
        cereal::JSONOutputArchive archive(out);
        archive(values...);
    }
    return out.str();
}

// Forwarding references let the same call take variables to be filled as well as the temporary
// name and value pairs that make_nvp returns.
template <class... T> void Read(std::string const& text, T&&... values)
{
    std::istringstream in(text);
    cereal::JSONInputArchive archive(in);
    archive(std::forward<T>(values)...);
}

rapidjson::Document Parse(std::string const& text)
{
    // The helper returns a value, so a parse error is reported with EXPECT and does not stop the
    // calling test.
    rapidjson::Document document;
    document.Parse(text.c_str());
    EXPECT_FALSE(document.HasParseError()) << text;
    return document;
}

// Searches nested objects to any depth, so one call can show that a key is absent from a whole
// entity. Arrays are not entered.
bool HasKeyAnywhere(rapidjson::Value const& value, char const* key)
{
    if (!value.IsObject())
        return false;
    for (auto const& member : value.GetObject())
    {
        if (std::string(member.name.GetString()) == key || HasKeyAnywhere(member.value, key))
            return true;
    }
    return false;
}

// Only the first match changes, so the text to find decides which part of the sample is hit: "x":
// 1.0 is found in the end point, "z": 0.0 in the start point. A missing match fails the test, as
// otherwise unchanged text would be read.
std::string ReplaceFirst(std::string text, std::string const& from, std::string const& to)
{
    std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos)
        text.replace(at, from.size(), to);
    return text;
}

// Compares bit-close values without tolerance: stored numbers have to come back exactly. NaN would
// fail here, since it is not equal to itself.
void ExpectSamePoint(VectorEnt const& a, VectorEnt const& b)
{
    EXPECT_EQ(a.x, b.x);
    EXPECT_EQ(a.y, b.y);
    EXPECT_EQ(a.z, b.z);
}

// A curve kind of another library, derived from a bound kind but never bound itself.
class TrimmedLine : public LineEnt
{
};

// A polymorphic class no entity kind reaches.
class Unrelated
{
public:
    // A virtual member makes the class polymorphic, so a pointer to it is read by way of the
    // stored kind name, like a pointer to an entity.
    virtual ~Unrelated() = default;
    virtual void Touch() = 0;
};
} // namespace

TEST(EntityArchive, WritesTheLineForm)
{
    // The last two arguments of LineEnt are colour and then level, the reverse of the order in the
    // text. Comparing the whole text also fixes indentation, member order and number format.
    std::shared_ptr<ProfileEnt> line =
        std::make_shared<LineEnt>(VectorEnt(0, 0, 0), VectorEnt(1, 0, 0), 10, 1);
    EXPECT_EQ(Write(line), kLineText);
}

TEST(EntityArchive, VersionsAndKindNamesOnlyAtFirstMeeting)
{
    std::shared_ptr<ProfileEnt> first =
        std::make_shared<LineEnt>(VectorEnt(0, 0, 0), VectorEnt(1, 0, 0), 10, 1);
    std::shared_ptr<ProfileEnt> second =
        std::make_shared<LineEnt>(VectorEnt(1, 0, 0), VectorEnt(2, 0, 0), 10, 1);
    auto arc = std::make_shared<ArcEnt>();
    arc->Set(2.0, VectorEnt(0, 0, 0), 0.0, HalfPi);
    std::shared_ptr<ProfileEnt> arcPtr = arc;
    rapidjson::Document document = Parse(Write(first, second, arcPtr));

    rapidjson::Value const& line = document["value1"];
    // The first line carried 2147483649, which is 2147483648 + 1: the high bit announces a new
    // kind, number 1, and its name follows. The second line needs only the plain 1.
    EXPECT_EQ(line["polymorphic_id"].GetUint(), 1u);
    EXPECT_FALSE(line.HasMember("polymorphic_name"));
    // The pointer ids count separately from the kinds. This is the second entity, so it gets 2
    // with the high bit set, because its data follows.
    EXPECT_EQ(line["ptr_wrapper"]["id"].GetUint(), 2147483650u);
    // The first line already stated the versions of the line, its bases and the point class.
    EXPECT_FALSE(HasKeyAnywhere(line["ptr_wrapper"]["data"], "cereal_class_version"));

    rapidjson::Value const& arcValue = document["value2"];
    EXPECT_EQ(arcValue["polymorphic_id"].GetUint(), 2147483650u);
    EXPECT_STREQ(arcValue["polymorphic_name"].GetString(), "ArcEnt");
    rapidjson::Value const& data = arcValue["ptr_wrapper"]["data"];
    // The arc class appears for the first time, so its own version is written. Its bases and its
    // centre belong to classes already met with the first line.
    EXPECT_EQ(data["cereal_class_version"].GetUint(), 0u);
    EXPECT_FALSE(HasKeyAnywhere(data["ProfileEnt"], "cereal_class_version"));
    EXPECT_FALSE(data["m_center"].HasMember("cereal_class_version"));
    EXPECT_EQ(data["m_radius"].GetDouble(), 2.0);
    EXPECT_EQ(data["m_sweepAngle"].GetDouble(), HalfPi);
}

TEST(EntityArchive, SharedEntitiesAreSharedAgainOnRead)
{
    // One line held through two pointer types, with a separate line written between the two uses.
    auto line = std::make_shared<LineEnt>(VectorEnt(0, 0, 0), VectorEnt(1, 0, 0), 3, 4);
    std::shared_ptr<ProfileEnt> asProfile = line;
    std::shared_ptr<BaseEnt> asBase = line;
    std::shared_ptr<ProfileEnt> other =
        std::make_shared<LineEnt>(VectorEnt(5, 0, 0), VectorEnt(6, 0, 0), 3, 4);
    std::string text = Write(asProfile, other, asBase);

    rapidjson::Document document = Parse(text);
    rapidjson::Value const& again = document["value2"];
    // The repeated entity has no name and no data. Its id 1, without the high bit, refers back to
    // the first pointer in the archive.
    EXPECT_EQ(again.MemberCount(), 2u);
    EXPECT_EQ(again["polymorphic_id"].GetUint(), 1u);
    EXPECT_EQ(again["ptr_wrapper"].MemberCount(), 1u);
    EXPECT_EQ(again["ptr_wrapper"]["id"].GetUint(), 1u);

    std::shared_ptr<ProfileEnt> readProfile, readOther;
    std::shared_ptr<BaseEnt> readBase;
    Read(text, readProfile, readOther, readBase);
    ASSERT_TRUE(readProfile && readOther && readBase);
    // The first pointer is converted to BaseEnt so that addresses of the same type are compared.
    EXPECT_EQ(static_cast<BaseEnt*>(readProfile.get()), readBase.get());
    // Just the two pointers read here share the line. The archive's own table of shared pointers
    // is gone by the time Read returns.
    EXPECT_EQ(readProfile.use_count(), 2);
    EXPECT_NE(readProfile.get(), readOther.get());
    ExpectSamePoint(readOther->StartPt(), VectorEnt(5, 0, 0));
}

TEST(EntityArchive, EveryKindReadsBackThroughEitherBase)
{
    // The coordinates mix very small, very large and inexact decimal fractions, so lost digits in
    // the text would show in the exact comparisons below.
    auto line = std::make_shared<LineEnt>(VectorEnt(-0.1, 1e-300, 7.25), VectorEnt(1e15, -3.5, 0.3), 12, 250);
    auto arc = std::make_shared<ArcEnt>();
    arc->Set(2.0, VectorEnt(1, 2, -4), Pi, -HalfPi);
    arc->SetColor(5);
    arc->SetLevel(6);
    auto ellipse = std::make_shared<EllipseEnt>();
    ellipse->SetCenter(VectorEnt(3, -1, 0.5));
    ellipse->SetMajorRadius(4.0);
    ellipse->SetMinorRadius(1.5);
    ellipse->SetAngle(0.3);
    ellipse->SetStartAngle(0.1);
    ellipse->SetSweepAngle(-2.0);
    ellipse->SetColor(0);
    // The largest 32-bit signed value, at the edge of what the level can hold.
    ellipse->SetLevel(2147483647);

    std::shared_ptr<BaseEnt> lineBase = line;
    // The unique pointer needs an arc of its own, so it holds a copy. Comparisons after reading
    // use the original.
    std::unique_ptr<ProfileEnt> arcUnique = std::make_unique<ArcEnt>(*arc);
    std::shared_ptr<ProfileEnt> ellipseProfile = ellipse;
    std::shared_ptr<ProfileEnt> noShared;
    std::unique_ptr<BaseEnt> noUnique;
    std::string text = Write(lineBase, arcUnique, ellipseProfile, noShared, noUnique);

    rapidjson::Document document = Parse(text);
    // A unique pointer has no sharing to track, so its wrapper holds a valid flag where a shared
    // one holds an id.
    EXPECT_EQ(document["value1"]["ptr_wrapper"]["valid"].GetInt(), 1);
    // A null pointer is stored as kind number 0 and nothing else.
    EXPECT_EQ(document["value3"].MemberCount(), 1u);
    EXPECT_EQ(document["value3"]["polymorphic_id"].GetUint(), 0u);
    EXPECT_EQ(document["value4"]["polymorphic_id"].GetUint(), 0u);

    std::shared_ptr<BaseEnt> readLine;
    std::unique_ptr<ProfileEnt> readArc;
    std::shared_ptr<ProfileEnt> readEllipse;
    auto sentinel = std::make_shared<LineEnt>();
    // The targets for the null pointers start out filled, so a read that skipped them would be
    // noticed.
    std::shared_ptr<ProfileEnt> readNoShared = sentinel;
    std::unique_ptr<BaseEnt> readNoUnique = std::make_unique<LineEnt>();
    Read(text, readLine, readArc, readEllipse, readNoShared, readNoUnique);
    EXPECT_EQ(readNoShared, nullptr);
    EXPECT_EQ(readNoUnique, nullptr);

    // The cast shows that the stored name brought back the derived kind, not just something usable
    // through the base.
    auto const* l = dynamic_cast<LineEnt const*>(readLine.get());
    ASSERT_NE(l, nullptr);
    ExpectSamePoint(l->StartPt(), line->StartPt());
    ExpectSamePoint(l->EndPt(), line->EndPt());
    EXPECT_EQ(l->GetColor(), 12);
    EXPECT_EQ(l->GetLevel(), 250);

    auto const* a = dynamic_cast<ArcEnt const*>(readArc.get());
    ASSERT_NE(a, nullptr);
    ExpectSamePoint(a->Center(), arc->Center());
    EXPECT_EQ(a->Radius(), 2.0);
    EXPECT_EQ(a->StartAngle(), arc->StartAngle());
    EXPECT_EQ(a->SweepAngle(), arc->SweepAngle());
    EXPECT_EQ(a->GetColor(), 5);
    EXPECT_EQ(a->GetLevel(), 6);
    // The ends are not stored: they come from the read members.
    EXPECT_TRUE(a->StartPt().IsWithin(VectorEnt(-1, 2, -4), 1e-12));
    EXPECT_TRUE(a->EndPt().IsWithin(VectorEnt(1, 4, -4), 1e-12));

    auto const* e = dynamic_cast<EllipseEnt const*>(readEllipse.get());
    ASSERT_NE(e, nullptr);
    ExpectSamePoint(e->Center(), ellipse->Center());
    EXPECT_EQ(e->MajorRadius(), 4.0);
    EXPECT_EQ(e->MinorRadius(), 1.5);
    EXPECT_EQ(e->Angle(), ellipse->Angle());
    EXPECT_EQ(e->StartAngle(), ellipse->StartAngle());
    EXPECT_EQ(e->SweepAngle(), ellipse->SweepAngle());
    EXPECT_EQ(e->GetColor(), 0);
    EXPECT_EQ(e->GetLevel(), 2147483647);
    // The ends are compared exactly, since both ellipses compute them from identical members.
    ExpectSamePoint(e->StartPt(), ellipse->StartPt());
    ExpectSamePoint(e->EndPt(), ellipse->EndPt());
}

TEST(EntityArchive, PointsByValueKeepSpecialNumbers)
{
    double const inf = std::numeric_limits<double>::infinity();
    VectorEnt special(std::numeric_limits<double>::quiet_NaN(), inf, -inf);
    // 1e-320 is below the normal range of a double and is held with fewer digits; it too has to
    // survive the text.
    VectorEnt signedZero(-0.0, 0.1, 1e-320);
    std::string text = Write(cereal::make_nvp("special", special), cereal::make_nvp("zero", signedZero));
    EXPECT_NE(text.find(R"("x": NaN,)"), std::string::npos) << text;
    EXPECT_NE(text.find(R"("y": Infinity,)"), std::string::npos) << text;
    EXPECT_NE(text.find(R"("z": -Infinity)"), std::string::npos) << text;
    EXPECT_NE(text.find(R"("x": -0.0,)"), std::string::npos) << text;
    EXPECT_NE(text.find(R"("y": 0.1,)"), std::string::npos) << text;
    // The point class's version is written once, in the first point.
    EXPECT_EQ(text.find("cereal_class_version"), text.rfind("cereal_class_version"));

    VectorEnt readSpecial, readZero;
    Read(text, cereal::make_nvp("special", readSpecial), cereal::make_nvp("zero", readZero));
    // NaN is unequal even to itself, and -0.0 equals 0.0, so both need their own test functions.
    EXPECT_TRUE(std::isnan(readSpecial.x));
    EXPECT_EQ(readSpecial.y, inf);
    EXPECT_EQ(readSpecial.z, -inf);
    EXPECT_EQ(readZero.x, 0.0);
    EXPECT_TRUE(std::signbit(readZero.x));
    EXPECT_EQ(readZero.y, 0.1);
    EXPECT_EQ(readZero.z, 1e-320);
}

TEST(EntityArchive, ReadingAcceptsAnyMemberOrderExtraMembersAndAnyVersion)
{
    // The members stand in a different order from the written form, since loading looks them up by
    // name. Whole numbers stand in for coordinates, radius and sweep, and version 7 differs from
    // the 0 that is written.
    std::string const text = R"json({
        "value0": {
            "ptr_wrapper": {
                "data": {
                    "m_sweepAngle": -1,
                    "comment": "ignored",
                    "m_center": { "z": 3, "y": 2.5, "cereal_class_version": 7, "x": 1 },
                    "ProfileEnt": {
                        "BaseEnt": { "m_color": 4, "m_level": 9, "cereal_class_version": 7 },
                        "cereal_class_version": 7
                    },
                    "m_startAngle": 0.5,
                    "m_radius": 3,
                    "cereal_class_version": 7
                },
                "id": 2147483649
            },
            "polymorphic_name": "ArcEnt",
            "polymorphic_id": 2147483649
        }
    })json";
    std::shared_ptr<ProfileEnt> read;
    Read(text, read);
    auto const* arc = dynamic_cast<ArcEnt const*>(read.get());
    ASSERT_NE(arc, nullptr);
    // The integers 1 and 3 are accepted where the members are doubles.
    ExpectSamePoint(arc->Center(), VectorEnt(1.0, 2.5, 3.0));
    EXPECT_EQ(arc->Radius(), 3.0);
    EXPECT_EQ(arc->StartAngle(), 0.5);
    EXPECT_EQ(arc->SweepAngle(), -1.0);
    EXPECT_EQ(arc->GetColor(), 4);
    EXPECT_EQ(arc->GetLevel(), 9);
}

TEST(EntityArchive, BadInputThrowsTheArchiveErrors)
{
    // The opening words of three kinds of message: a name not found by the archive, a value of the
    // wrong JSON type, and a kind with no registered loader.
    std::string const nvp = "JSON Parsing failed - provided NVP (";
    std::string const rapid = "rapidjson internal assertion failure: ";
    std::string const unregistered = "Trying to load an unregistered polymorphic type (";
    struct Case
    {
        char const* what;
        std::string from, to;
        // Tells which exception class is expected: the one raised by a failed rapidjson check or
        // the archive's plain one.
        bool fromRapidJson;
        std::string message; // the whole text, or its first line for the unregistered kinds
    };
    // Each row makes one change to the valid line text. The point version is removed from the
    // start point, the only one that carries it. 1.0 is not an integer to the parser, 2147483648
    // is one more than a 32-bit int holds, and -1 is not unsigned. Id 5 lacks the high bit, so it
    // refers back to an entity that was not read. ProfileEnt and BaseEnt are known as bases but
    // not as kinds that can be loaded.
    Case const cases[] = {
        {"no point version", "\"m_startPt\": {\n                    \"cereal_class_version\": 0,",
         "\"m_startPt\": {", false, nvp + "cereal_class_version) not found"},
        {"member missing", "\"m_endPt\"", "\"m_end\"", false, nvp + "m_endPt) not found"},
        {"no entity object", "\"data\"", "\"payload\"", false, nvp + "data) not found"},
        {"real level", "\"m_level\": 1,", "\"m_level\": 1.0,", true, rapid + "data_.f.flags & kIntFlag"},
        {"colour beyond 32 bits", "\"m_color\": 10", "\"m_color\": 2147483648", true,
         rapid + "data_.f.flags & kIntFlag"},
        {"text coordinate", "\"x\": 1.0", "\"x\": \"1\"", true, rapid + "IsNumber()"},
        {"null coordinate", "\"z\": 0.0", "\"z\": null", true, rapid + "IsNumber()"},
        {"negative version", "\"cereal_class_version\": 0", "\"cereal_class_version\": -1", true,
         rapid + "data_.f.flags & kUintFlag"},
        {"real id", "\"id\": 2147483649", "\"id\": 2147483649.0", true, rapid + "data_.f.flags & kUintFlag"},
        {"id of nothing read", "\"id\": 2147483649", "\"id\": 5", false,
         "Error while trying to deserialize a smart pointer. Could not find id 5"},
        {"unknown kind", "\"LineEnt\"", "\"CircleEnt\"", false, unregistered + "CircleEnt)."},
        {"abstract kind", "\"LineEnt\"", "\"ProfileEnt\"", false, unregistered + "ProfileEnt)."},
        {"root kind", "\"LineEnt\"", "\"BaseEnt\"", false, unregistered + "BaseEnt)."},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.what);
        auto before = std::make_shared<LineEnt>();
        // The target already holds a line, so the final check can tell an untouched pointer from
        // one that was reset or replaced.
        std::shared_ptr<ProfileEnt> target = before;
        try
        {
            Read(ReplaceFirst(kLineText, c.from, c.to), target);
            // Reached only when the read succeeds; without it a row that throws nothing would
            // pass.
            ADD_FAILURE() << "no exception";
        }
        catch (cereal::Exception const& e)
        {
            std::string what = e.what();
            // Searching backwards from position 0 asks whether the text begins with the prefix.
            // These messages go on with advice over further lines, which the table leaves out.
            if (what.rfind(unregistered, 0) == 0)
                what = what.substr(0, what.find('\n'));
            EXPECT_EQ(what, c.message);
            EXPECT_EQ(dynamic_cast<cereal::RapidJSONException const*>(&e) != nullptr, c.fromRapidJson);
        }
        // Nothing half-read reaches the caller.
        EXPECT_EQ(target, before);
    }
}

TEST(EntityArchive, KindsOutsideTheRegisteredRelationsThrow)
{
    // The pointer type is registered, but the object's real class is not, and saving goes by the
    // real class.
    std::shared_ptr<ProfileEnt> trimmed = std::make_shared<TrimmedLine>();
    try
    {
        Write(trimmed);
        ADD_FAILURE() << "no exception";
    }
    catch (cereal::Exception const& e)
    {
        std::string what = e.what();
        // The class name in the message may carry its namespace, so only the beginning and the end
        // of the name are compared.
        EXPECT_EQ(what.rfind("Trying to save an unregistered polymorphic type (", 0), 0u) << what;
        EXPECT_NE(what.find("TrimmedLine)"), std::string::npos) << what;
    }

    std::shared_ptr<Unrelated> unrelated;
    try
    {
        // The kind LineEnt is known and can be loaded. What is lacking is a registered chain of
        // bases from it to Unrelated.
        Read(kLineText, unrelated);
        ADD_FAILURE() << "no exception";
    }
    catch (cereal::Exception const& e)
    {
        std::string what = e.what();
        EXPECT_EQ(
            what.rfind("Trying to load a registered polymorphic type with an unregistered polymorphic cast.\n"
                       "Could not find a path to a base class (",
                       0),
            0u)
            << what;
        EXPECT_NE(what.find("Unrelated) for type: LineEnt\n"), std::string::npos) << what;
    }
    // The failed read leaves the pointer null, as it was before.
    EXPECT_EQ(unrelated, nullptr);
}

TEST(EntityArchive, ReadingIntoAnExistingCurveDropsItsCachedEnds)
{
    ArcEnt arcSource;
    arcSource.Set(1.0, VectorEnt(10, 0, 0), 0.0, Pi);
    ArcEnt arc;
    arc.Set(5.0, VectorEnt(0, 0, 0), 0.0, HalfPi);
    ExpectSamePoint(arc.StartPt(), VectorEnt(5, 0, 0)); // fills the caches
    ExpectSamePoint(arc.EndPt(), VectorEnt(0, 5, 0));
    // Reads straight into the object, not through a pointer, so whatever the arc cached before is
    // still there when the new members arrive.
    Read(Write(arcSource), arc);
    // Centre 10 with radius 1 puts the ends of the half turn at 11 and 9. Caches that outlived the
    // read would still give (5, 0) and (0, 5).
    ExpectSamePoint(arc.StartPt(), VectorEnt(11, 0, 0));
    ExpectSamePoint(arc.EndPt(), VectorEnt(9, 0, 0));

    EllipseEnt ellipseSource;
    ellipseSource.SetCenter(VectorEnt(10, 0, 0));
    ellipseSource.SetMajorRadius(3.0);
    ellipseSource.SetMinorRadius(1.0);
    ellipseSource.SetSweepAngle(Pi);
    EllipseEnt ellipse;
    ellipse.SetMajorRadius(2.0);
    ellipse.SetMinorRadius(1.0);
    ellipse.SetSweepAngle(HalfPi);
    // Asking for the ends fills the caches and also keeps the old points for comparison.
    VectorEnt staleStart = ellipse.StartPt();
    VectorEnt staleEnd = ellipse.EndPt();
    Read(Write(ellipseSource), ellipse);
    // Confirms that the ends really moved, so the equalities below cannot be met by the old
    // points.
    EXPECT_FALSE(ellipse.StartPt() == staleStart);
    EXPECT_FALSE(ellipse.EndPt() == staleEnd);
    ExpectSamePoint(ellipse.StartPt(), ellipseSource.StartPt());
    ExpectSamePoint(ellipse.EndPt(), ellipseSource.EndPt());
}
