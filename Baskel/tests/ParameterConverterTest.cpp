#include "Baskel/Params/ParameterConverter.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/win/FileSystem.h"
#include "platform/win/WideText.h"

namespace fs = std::filesystem;

namespace
{
// A converter whose steps read the file into the map, let the test edit it, and write it back; the test
// chooses which steps write.
class TestConverter : public ParameterConverter
{
public:
    using ParameterConverter::ConvertMapToXML;
    using ParameterConverter::DetectXMLVersionInFile;
    using ParameterConverter::FindValue;
    using ParameterConverter::GetParameter;
    using ParameterConverter::LowerCase;
    using ParameterConverter::MapKeysToXML;
    using ParameterConverter::ModifyParameterMap;
    using ParameterConverter::ParameterConverter;
    using ParameterConverter::SpaceToChar;
    using ParameterConverter::WriteXML;

    std::wstring ConvertToOrvexForMastercam2019() override { return Step(L"2019"); }
    std::wstring UpdateToParamV2() override { return Step(L"V2"); }
    std::wstring ConvertToOrvexForMastercam2021() override
    {
        return overrides2021 ? Step(L"2021") : ParameterConverter::ConvertToOrvexForMastercam2021();
    }

    // Reads the file into the parameter map, as a step does.
    void Read()
    {
        OpenFile();
        CreateXMLReader(m_stream);
        FillParameterMap(m_reader.get());
        Release();
    }
    ParameterMap const& Map() const { return m_parameterMap; }
    ParameterMap& Carried() { return m_carriedMap; }

    bool overrides2021 = true;
    std::function<void(TestConverter&)> edit; // applied to the map by every step that writes
    std::set<std::wstring> writingSteps;
    std::vector<std::wstring> steps;

private:
    std::wstring Step(std::wstring const& name)
    {
        steps.push_back(name);
        if (!writingSteps.count(name))
            return std::wstring();
        Read();
        if (edit)
            edit(*this);
        std::wstring const text = ConvertMapToXML();
        WriteXML(text);
        return text;
    }
};

class Converter : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_dir = fs::temp_directory_path() / ("baskel-converter-" + std::to_string(::getpid()) + "-" +
                                             ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
        m_path = winstub::Utf8ToWide((m_dir / "params.xml").string());
    }
    void TearDown() override { fs::remove_all(m_dir); }

    void Put(std::string const& bytes) { std::ofstream(File(), std::ios::binary) << bytes; }
    std::string Get() const
    {
        std::ifstream in(File(), std::ios::binary);
        std::ostringstream out;
        out << in.rdbuf();
        return out.str();
    }
    fs::path File() const { return winstub::ToPath(m_path.GetString()); }
    std::vector<std::string> FolderEntries() const
    {
        std::vector<std::string> names;
        for (auto const& entry : fs::directory_iterator(m_dir))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    fs::path m_dir;
    CString m_path;
};

// The map that a written document reads back as.
ParameterConverter::ParameterMap ReadBack(std::wstring const& text, fs::path const& dir)
{
    CString path = winstub::Utf8ToWide((dir / "readback.xml").string());
    std::ofstream(winstub::ToPath(path.GetString()), std::ios::binary) << winstub::WideToUtf8(text);
    TestConverter reader(path);
    reader.Read();
    fs::remove(winstub::ToPath(path.GetString()));
    return reader.Map();
}
} // namespace

// The version is the first version attribute of an element's start tag. Taking the first match of
// version="N" anywhere in the text would read the XML declaration of <?xml version="1.0"?><Root version="3"/> as
// version 1 (and a comment's or an attribute value's text likewise), so a current document would go through
// the version-1 and version-2 updates: its keys moved again and values such as the void overlap ratio worked out
// anew over the user's own, then written over the file. That corrupts a current file; here it reads as 3 and
// nothing is converted (VersionChoosesTheSteps).
TEST_F(Converter, VersionComesFromAnElementStartTagOnly)
{
    struct Case
    {
        std::string document;
        int version;
    };
    Case const cases[] = {
        {R"(<Root version="2"/>)", 2},
        {R"(<?xml version="1.0" encoding="UTF-8"?><Root version="3"/>)", 3},
        {R"(<?xml version="1.0"?><Root a="1"/>)", -1},
        {"<?xml version=\"1.0\"?>\r\n<!-- version=\"1\" -->\r\n<Root note='version=\"1\"' version=\"3\"/>",
         3},
        {R"(<Root><![CDATA[ <A version="1"/> ]]>version="1"<B version="2"/></Root>)", 2},
        {R"(<!DOCTYPE Root [ <!ATTLIST Root version CDATA "1"> ]><Root version="3"/>)", 3},
        {R"(<A version="1"><B version="3"/></A>)", 1},
        {R"(<Root version='2'/>)", -1},
        {R"(<Root version = "2"/>)", -1},
        {R"(<Root myversion="2" _version="2" version2="2"/>)", -1},
        {R"(<Root my-version="2"/>)", 2},
        {R"(<Root version="abc" other="1" version="2"/>)", 2},
        {R"(<Root version="2.5"/>)", 2},
        {R"(<Root version="0"/>)", 0},
        {R"(<Root version="1000"/>)", 1000},
        {R"(<Root version="1001"/>)", -1},
        {R"(<Root version="99999999999999999999"/>)", -1},
        {R"(<Root a="1)", -1},
        {"", -1},
    };
    for (Case const& c : cases)
    {
        Put(c.document);
        TestConverter converter(m_path);
        EXPECT_EQ(converter.DetectXMLVersionInFile(), c.version) << c.document;
    }

    // UTF-16 text never matches.
    std::u16string const utf16 = u"\uFEFF<Root version=\"2\"/>";
    Put(std::string(reinterpret_cast<char const*>(utf16.data()), utf16.size() * 2));
    EXPECT_EQ(TestConverter(m_path).DetectXMLVersionInFile(), -1);

    fs::remove(File());
    EXPECT_THROW(TestConverter(m_path).DetectXMLVersionInFile(), std::ios_base::failure);
}

TEST_F(Converter, VersionChoosesTheSteps)
{
    struct Case
    {
        std::string document;
        std::vector<std::wstring> steps;
        ConversionResult result;
    };
    Case const cases[] = {
        {R"(<Root version="1"/>)", {L"V2", L"2021"}, Converted},
        {R"(<Root version="2"/>)", {L"2021"}, Converted},
        {R"(<Root version="3"/>)", {}, NoConversion},
        {R"(<?xml version="1.0" encoding="UTF-8"?><Root version="3"/>)", {}, NoConversion},
        {R"(<Root version="0"/>)", {}, VersionNotFound},
        {R"(<Root version="1001"/>)", {}, VersionNotFound},
        {R"(<Root a="1"/>)", {}, VersionNotFound},
    };
    for (Case const& c : cases)
    {
        Put(c.document);
        TestConverter converter(m_path);
        converter.writingSteps = {L"V2", L"2021"};
        EXPECT_EQ(converter.UpdateToCurrentParamVersion(), c.result) << c.document;
        EXPECT_EQ(converter.steps, c.steps) << c.document;
        if (c.steps.empty())
        {
            EXPECT_EQ(Get(), c.document) << "nothing may be written";
        }
    }

    // Steps that write nothing leave the file as it was.
    Put(R"(<Root version="1"/>)");
    TestConverter quiet(m_path);
    EXPECT_EQ(quiet.UpdateToCurrentParamVersion(), NoConversion);
    EXPECT_EQ(quiet.steps, (std::vector<std::wstring>{L"V2", L"2021"}));

    // Without a version-2 step of its own a converter inherits one that writes nothing.
    Put(R"(<Root version="2"/>)");
    TestConverter base(m_path);
    base.overrides2021 = false;
    base.writingSteps = {L"2021"};
    EXPECT_EQ(base.UpdateToCurrentParamVersion(), NoConversion);
    EXPECT_EQ(Get(), R"(<Root version="2"/>)");
}

TEST_F(Converter, MigratesAVersionTwoFile)
{
    Put("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
        "<QUOROutlineEngineParams version=\"2\" metric=\"true\">\r\n"
        "  <QUORControllerParams feed=\"10\" name=\"Bead &amp; &lt;wall&gt; &quot;A&quot; \xC3\xA4\"/>\r\n"
        "  <Obsolete x=\"1\"/>\r\n"
        "</QUOROutlineEngineParams>\r\n");
    TestConverter converter(m_path);
    converter.writingSteps = {L"2021"};
    converter.edit = [](TestConverter& c)
    {
        c.ModifyParameterMap({},
                             {{L"QUOROutlineEngineParams-QUORControllerParams",
                               L"QUOROutlineEngineParams-QUORControllerParams_Pass"}},
                             {L"QUOROutlineEngineParams-Obsolete"});
    };
    ASSERT_EQ(converter.UpdateToCurrentParamVersion(), Converted);

    std::string const written = Get();
    ASSERT_GE(written.size(), 2u);
    EXPECT_EQ(written.substr(written.size() - 2), "\r\n");
    EXPECT_EQ(written.find("<?xml"), std::string::npos);
    EXPECT_NE(written.find("\xC3\xA4"), std::string::npos) << "non-ASCII text is written as UTF-8";
    EXPECT_NE(written.find("&amp; &lt;wall> &quot;A&quot;"), std::string::npos);

    TestConverter reread(m_path);
    reread.Read();
    ParameterConverter::ParameterMap const expected = {
        {L"QUOROutlineEngineParams-version", L"2"},
        {L"QUOROutlineEngineParams-metric", L"true"},
        {L"QUOROutlineEngineParams-QUORControllerParams_Pass-feed", L"10"},
        {L"QUOROutlineEngineParams-QUORControllerParams_Pass-name", L"Bead & <wall> \"A\" \u00E4"},
    };
    EXPECT_EQ(reread.Map(), expected);
    EXPECT_EQ(FolderEntries(), std::vector<std::string>{"params.xml"});
}

TEST_F(Converter, MapOfADocumentAndItsXmlForm)
{
    Put("<Root b=\"1\">text<Item x=\"first\" y=\"2\"/><!-- c --><Item x=\"second\" z=\"3\"/>"
        "<my-part w=\"4\"/><Zed q=\"5\"/><alpha q=\"6\"/></Root>");
    TestConverter converter(m_path);
    converter.Read();
    ParameterConverter::ParameterMap const expected = {
        {L"Root-b", L"1"},       {L"Root-Item-x", L"first"}, {L"Root-Item-y", L"2"},
        {L"Root-Item-z", L"3"},  {L"Root-my-part-w", L"4"},  {L"Root-Zed-q", L"5"},
        {L"Root-alpha-q", L"6"},
    };
    EXPECT_EQ(converter.Map(), expected) << "siblings of one name merge, the first value wins";
    EXPECT_EQ(converter.GetParameter(L"Root-Item-x"), L"first");
    EXPECT_EQ(converter.GetParameter(static_cast<wchar_t const*>(L"Root-none")), L"");
    EXPECT_EQ(converter.FindValue(converter.Map(), L"Root-Zed-q"), L"5");
    EXPECT_EQ(converter.FindValue(converter.Map(), L"Root-Zed"), L"");

    // One attribute per element, so the text is fixed: elements sorted by name with capitals first, a
    // hyphenated name split into nested elements, element text gone.
    converter.ModifyParameterMap({}, {}, {L"Root-Item-y", L"Root-Item-z", L"Root-b"});
    EXPECT_EQ(converter.ConvertMapToXML(), L"<Root><Item x=\"first\" /><Zed q=\"5\" /><alpha q=\"6\" />"
                                           L"<my><part w=\"4\" /></my></Root>");

    // Keys given directly: one without a hyphen is an empty element and loses its value; sibling groups
    // at the top stay siblings; an element with attributes and children keeps both.
    std::vector<ParameterConverter::Key> keys = {{{L"B", L"C", L"v"}, L"2"},
                                                 {{L"Lone"}, L"lost"},
                                                 {{L"A", L"v"}, L"1"},
                                                 {{L"B", L"u"}, L"<&\">"},
                                                 {{}, L"x"}};
    EXPECT_EQ(converter.MapKeysToXML(keys),
              L"<A v=\"1\" /><B u=\"&lt;&amp;&quot;>\"><C v=\"2\" /></B><Lone />");

    // Many attributes in one element come out in no set order but read back the same.
    TestConverter full(m_path);
    full.Read();
    EXPECT_EQ(ReadBack(full.ConvertMapToXML(), m_dir), full.Map());
    EXPECT_EQ(TestConverter(m_path).ConvertMapToXML(), L"");
}

TEST_F(Converter, ReadingStopsAtAnErrorOrADocumentType)
{
    Put(R"(<Root a="1"><B c="2"/><C d="3"></Root>)");
    TestConverter broken(m_path);
    broken.Read();
    EXPECT_EQ(broken.GetParameter(L"Root-a"), L"1");
    EXPECT_EQ(broken.GetParameter(L"Root-B-c"), L"2");

    Put(R"(<!DOCTYPE Root><Root a="1"/>)");
    TestConverter withDtd(m_path);
    withDtd.Read();
    EXPECT_TRUE(withDtd.Map().empty());

    fs::remove(File());
    TestConverter missing(m_path);
    missing.Read();
    EXPECT_TRUE(missing.Map().empty());
}

TEST_F(Converter, RulesCopyMoveAndRemove)
{
    Put(R"(<E><P><QUORControllerParams a="1" b="2"/></P><Keep k="1"/><Old o="9"/><New o="8"/></E>)");
    TestConverter converter(m_path);
    converter.Read();
    std::wstring const from = L"E-P-QUORControllerParams";
    EXPECT_TRUE(converter.ModifyParameterMap(
        {{from, from + L"_Bridge"}, {L"E-Keep", L"E-Twin"}, {L"E-Keep", L"E-$&2"}},
        {{from, from + L"_Pass"}, {L"E-Old", L"E-New"}}, {}));
    ParameterConverter::ParameterMap const expected = {
        {L"E-P-QUORControllerParams_Bridge-a", L"1"},
        {L"E-P-QUORControllerParams_Bridge-b", L"2"},
        {L"E-P-QUORControllerParams_Pass-a", L"1"},
        {L"E-P-QUORControllerParams_Pass-b", L"2"},
        {L"E-Keep-k", L"1"},
        {L"E-Twin-k", L"1"},
        {L"E-E-Keep2-k", L"1"},
        {L"E-New-o", L"8"},
    };
    EXPECT_EQ(converter.Map(), expected)
        << "two copies of one entry; the moved value loses to the present key; the old element is gone";

    converter.ModifyParameterMap({}, {}, {L"E-", L"E-Absent"});
    EXPECT_EQ(converter.Map().size(), expected.size() - 1) << "a removal takes exactly one entry";
    for (auto const& [key, value] : converter.Map())
        EXPECT_EQ(expected.at(key), value);
}

TEST_F(Converter, TextHelpers)
{
    TestConverter converter(m_path);
    EXPECT_EQ(converter.LowerCase(L"AbC-\u00C4Z"), L"abc-\u00C4z");
    EXPECT_EQ(converter.SpaceToChar(L"1 0 0  1", L','), L"1,0,0,,1");
}

TEST_F(Converter, WritesAWholeNewFileOrNothing)
{
    Put(R"(<Root version="2"/>)");
    ::chmod(File().c_str(), 0640);
    TestConverter converter(m_path);
    ASSERT_TRUE(converter.WriteXML(L"<A b=\"\u00E9\" />"));
    EXPECT_EQ(Get(), "<A b=\"\xC3\xA9\" />\r\n");
    EXPECT_EQ(fs::status(File()).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    EXPECT_TRUE(converter.WriteXML(converter.ConvertMapToXML()));
    EXPECT_EQ(Get(), "\r\n") << "an empty map writes a single line break";

    // A folder that does not exist: nothing is created anywhere.
    CString inMissing = winstub::Utf8ToWide((m_dir / "missing" / "params.xml").string());
    EXPECT_FALSE(TestConverter(inMissing).WriteXML(L"<A />"));
    EXPECT_FALSE(fs::exists(m_dir / "missing"));

    // A folder where the file should be stays a folder, and no stray file is left.
    CString folder = winstub::Utf8ToWide((m_dir / "sub").string());
    fs::create_directories(m_dir / "sub" / "inner");
    EXPECT_FALSE(TestConverter(folder).WriteXML(L"<A />"));
    EXPECT_TRUE(fs::is_directory(m_dir / "sub" / "inner"));
    EXPECT_EQ(FolderEntries(), (std::vector<std::string>{"params.xml", "sub"}));
}

// A write that fails part way (here: the file-size limit of the process) leaves the original as it was and is
// never reported as a conversion; a failed update of a version-1 file does not go on as if it were version 2.
TEST_F(Converter, AFailedWriteKeepsTheOriginal)
{
    std::string const original =
        R"(<Root version="1"><Big text=")" + std::string(4000, 'x') + R"("/></Root>)";
    Put(original);
    TestConverter converter(m_path);
    converter.writingSteps = {L"V2", L"2021"};

    struct rlimit saved
    {
    };
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    auto* const oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = saved;
    small.rlim_cur = 1000;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    ConversionResult const result = converter.UpdateToCurrentParamVersion();
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_EQ(result, ConversionFailed);
    EXPECT_EQ(converter.steps, std::vector<std::wstring>{L"V2"});
    EXPECT_EQ(Get(), original);
    EXPECT_EQ(FolderEntries(), std::vector<std::string>{"params.xml"});

    // With room to write, the same converter converts.
    EXPECT_EQ(converter.UpdateToCurrentParamVersion(), Converted);
}

TEST_F(Converter, CopyKeepsThePathAndTheMaps)
{
    Put(R"(<Root a="1"/>)");
    TestConverter converter(m_path);
    converter.Read();
    converter.Carried()[L"kept"] = L"value";
    TestConverter copy(converter);
    EXPECT_EQ(copy.Map(), converter.Map());
    EXPECT_EQ(copy.Carried().at(L"kept"), L"value");
    Put(R"(<Root b="2"/>)");
    copy.Read();
    EXPECT_EQ(copy.GetParameter(L"Root-b"), L"2") << "the copy reads the same path";
    EXPECT_EQ(copy.Carried().at(L"kept"), L"value") << "reading leaves the carried map alone";
}
