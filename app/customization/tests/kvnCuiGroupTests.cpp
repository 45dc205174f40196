// Group documents: empty documents, the fixed structure, writing, copies,
// macros copied in and ribbon panel references.
#include "kvnCuiPath.h"
#include "IkvnAppSettings.h"
#include "kvnCuiTestSupport.h"

#include <QStandardPaths>
#include <QTextCodec>

namespace
{
class CuiGroup : public kvnCuiGroupTest
{
};

// Lists the child elements in document order and passes over comments and text, so the comparisons
// below also check the order.
QStringList childTags(const QDomElement& element)
{
  QStringList out;
  for (QDomElement c = element.firstChildElement(); !c.isNull(); c = c.nextSiblingElement())
    out << c.tagName();
  return out;
}
} // namespace

TEST_F(CuiGroup, AnEmptyDocumentPassesTheStructureCheckUnchangedAndReadsBackEmpty)
{
  // The path exists but cannot be read as a file: the group gets an empty document named after it.
  const QString path = m_dir.filePath("my.custom.cui");
  // A directory in place of the file makes reading fail without depending on file permissions.
  ASSERT_TRUE(QDir().mkpath(path));
  kvnCustomGroup group(path, true);
  EXPECT_TRUE(group.lastLoadFailed());
  // The name is the part of the file name before the first dot, in upper case: "my.custom.cui"
  // gives "MY".
  EXPECT_EQ(group.name(), QStringLiteral("MY"));
  EXPECT_EQ(group.groupElement().attribute("DisplayName"), QStringLiteral("MY"));
  EXPECT_TRUE(group.document().firstChild().isProcessingInstruction());
  EXPECT_TRUE(group.document().firstChild().nextSibling().isComment());
  EXPECT_EQ(childTags(group.document().documentElement()),
            QStringList({"FileVersion", "Header", "MenuGroup"}));
  // The order of the sixteen roots is part of the expectation.
  EXPECT_EQ(childTags(group.menuRootElement()),
            QStringList({"AcceleratorRoot", "OverrideRoot", "MouseButtonRoot", "DigitizerButtonRoot", "PopMenuRoot",
                         "ToolbarRoot", "RibbonRoot", "QuickAccessToolbarRoot", "ScreenMenuRoot", "ImageMenuRoot",
                         "TabletMenuRoot", "DoubleClickRoot", "ToolPanelRoot", "PanelSetRoot", "QuickPropertiesRoot",
                         "RolloverTooltipRoot"}));
  // The whole text is compared, so an added, moved or altered node would be noticed. On a complete
  // document ensureStructure must be a check and nothing more.
  const QString before = group.document().toString();
  group.ensureStructure();
  EXPECT_EQ(group.document().toString(), before);

  const QString saved = m_dir.filePath("saved.cui");
  // The round trip shows that an empty document is valid input: it loads without failure, has the
  // same text and still has its macro group, though no macros or items.
  ASSERT_TRUE(group.writeDocument(saved));
  kvnCustomGroup again(saved, true);
  EXPECT_FALSE(again.lastLoadFailed());
  EXPECT_EQ(again.document().toString(), before);
  EXPECT_EQ(again.macroCount(), 0);
  EXPECT_EQ(again.itemCount(), 0);
  EXPECT_FALSE(again.macroGroupElement().isNull());
  // A group for no file has an empty path and is never written.
  kvnCustomGroup none(QString(), true);
  // An empty path is a valid state of a group, and writeDocument answers it with false.
  EXPECT_TRUE(none.filePath().isEmpty());
  EXPECT_TRUE(none.name().isEmpty());
  EXPECT_FALSE(none.writeDocument(none.filePath()));
}

TEST_F(CuiGroup, EnsureStructureStopsAtTheFirstMissingMandatoryElement)
{
  struct Case
  {
    const char* name;
    const char* document;
    // Covers the group element and the macro group, which are found or missing together in all
    // five cases.
    bool groupFound;
    // Separate from groupFound because a group without a menu root is still accepted as a group.
    bool menuRootFound;
  } cases[] = {
    {"no header", "<CustSection><FileVersion/><MenuGroup Name='G'><MenuRoot/></MenuGroup></CustSection>", false, false},
    {"no workspace", "<CustSection><FileVersion/><Header><CommonConfiguration/></Header><MenuGroup Name='G'/></CustSection>",
     false, false},
    {"unnamed group", "<CustSection><FileVersion/><Header><CommonConfiguration/><WorkspaceRoot/></Header>"
                      "<MenuGroup><MenuRoot/></MenuGroup></CustSection>", false, false},
    {"no menu root", "<CustSection><FileVersion/><Header><CommonConfiguration/><WorkspaceRoot/></Header>"
                     "<MenuGroup Name='G'/></CustSection>", true, false},
    {"complete", "<CustSection><FileVersion/><Header><CommonConfiguration/><WorkspaceRoot/></Header>"
                 "<MenuGroup Name='G'><MenuRoot><PopMenuRoot/><ToolbarRoot/><AcceleratorRoot/></MenuRoot></MenuGroup></CustSection>",
     true, true},
  };
  // Each document lacks one more of the later elements' predecessors or none, so the cases show
  // how far the check gets before it stops.
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    // The group has no file and gets its content by hand, so ensureStructure works on exactly the
    // text of the case.
    kvnCustomGroup group(QString(), false);
    ASSERT_TRUE(group.document().setContent(QByteArray(c.document)));
    group.ensureStructure();
    // The file version comes before anything that is missing, so it is found in every case, even
    // where the check stops at the header.
    EXPECT_FALSE(group.fileVersionElement().isNull());
    EXPECT_EQ(!group.groupElement().isNull(), c.groupFound);
    // In the "no menu root" case the macro group is created although the check stops after it;
    // that step does not depend on the menu root.
    EXPECT_EQ(!group.macroGroupElement().isNull(), c.groupFound);  // created with the group
    EXPECT_EQ(!group.menuRootElement().isNull(), c.menuRootFound);
    if (c.menuRootFound)
    {
      // The three roots present keep their own order, and the three missing ones are appended
      // behind them. The other roots of an empty document are not added here.
      EXPECT_EQ(childTags(group.menuRootElement()),
                QStringList({"PopMenuRoot", "ToolbarRoot", "AcceleratorRoot", "RibbonRoot", "QuickAccessToolbarRoot",
                             "MouseButtonRoot"}));
      EXPECT_EQ(group.macroGroupElement().attribute("Name"), QStringLiteral("User"));
      // The new macro group goes behind the existing children of the group, so MenuRoot stays in
      // front of it.
      EXPECT_EQ(childTags(group.groupElement()).last(), QStringLiteral("MacroGroup"));
      // A second run finds everything in place and must not append the same elements again.
      const QString done = group.document().toString();
      group.ensureStructure();
      EXPECT_EQ(group.document().toString(), done);
    }
    if (!c.groupFound)
    {
      // Where the group is not accepted, nothing may have been written into the document on the
      // way.
      EXPECT_EQ(group.document().toString().count("MacroGroup"), 0);
    }
  }
}

TEST_F(CuiGroup, WritingKeepsTheDeclaredEncodingCommentsAndUnknownElements)
{
  const std::unique_ptr<kvnCustomGroup> latin = load(kvnCuiReadFile(kvnCuiFixture("cp1252.cui")), "latin.cui");
  EXPECT_EQ(latin->name(), QString::fromUtf8("GRÜN"));
  const QString out = m_dir.filePath("latin-out.cui");
  ASSERT_TRUE(latin->writeDocument(out));
  const QByteArray bytes = kvnCuiReadFile(out);
  EXPECT_TRUE(bytes.startsWith("<?xml version='1.0' encoding='windows-1252'?>"));
  // The expected bytes are made with the declared code page. There "ä" is one byte, while UTF-8
  // needs two, so this check and the next tell the encodings apart.
  EXPECT_TRUE(bytes.contains(QTextCodec::codecForName("windows-1252")->fromUnicode(QString::fromUtf8("Bäume · Sträucher"))));
  EXPECT_FALSE(bytes.contains("Bäume"));  // not UTF-8
  // Reading the written file again proves that the declaration and the bytes agree.
  kvnCustomGroup back(out, true);
  EXPECT_EQ(back.macro("ID_Baum")->nameText(false), QString::fromUtf8("Bäume · Sträucher"));

  const std::unique_ptr<kvnCustomGroup> menus = load(kvnCuiReadFile(kvnCuiFixture("menus.cui")), "menus.cui");
  const QString saved = m_dir.filePath("menus-out.cui");
  ASSERT_TRUE(menus->writeDocument(saved));
  const QByteArray text = kvnCuiReadFile(saved);
  EXPECT_TRUE(text.startsWith("<?xml version='1.0' encoding='utf-8'?>"));
  // The comment, the unread elements and the second macro group survive because the document is
  // written as a whole and not put together from the items and macros that were read.
  EXPECT_TRUE(text.contains("<!-- A garden office's menus: no ribbon, no quick access toolbar root. -->"));
  EXPECT_TRUE(text.contains("<ToolTip>kept as it is</ToolTip>"));
  EXPECT_TRUE(text.contains("<PanelSet UID=\"PS1\">not read</PanelSet>"));
  EXPECT_TRUE(text.contains("<MacroGroup Name=\"Other\">"));
  // Line ends are written as plain line feeds, without carriage returns.
  EXPECT_FALSE(text.contains('\r'));

  // Without a declaration: UTF-8.
  kvnCustomGroup plain(QString(), false);
  plain.document().setContent(QString::fromUtf8("<CustSection><X>é</X></CustSection>"));
  const QString plainOut = m_dir.filePath("plain.cui");
  ASSERT_TRUE(plain.writeDocument(plainOut));
  EXPECT_TRUE(kvnCuiReadFile(plainOut).contains("é"));
}

TEST_F(CuiGroup, CopiesAreDisabledRenamedAndWrittenToTheUserFolder)
{
  // The folder comes from the settings service, the same place copyGroup writes to.
  const QString cuiFolder = kvnFindService<IkvnAppSettings>()->appConfigFolder() + QStringLiteral("/cui");
  kvnCustomGroups store;
  ASSERT_EQ(store.loadFile(write("garden.cui", kvnCuiReadFile(kvnCuiFixture("menus.cui")))), QStringLiteral("GARDEN"));
  // This edit exists only in memory. Finding it in the copy below shows that copies are made from
  // the loaded document and not from the file.
  store.group("GARDEN")->groupElement().setAttribute("Unsaved", "edit");
  // No "/cui" folder yet: false, nothing written.
  QDir(cuiFolder).removeRecursively();
  EXPECT_FALSE(store.copyGroup("GARDEN", "GARDEN_"));
  // copyGroup does not create the folder, so it has to exist before a copy can succeed.
  ASSERT_TRUE(QDir().mkpath(cuiFolder));
  EXPECT_FALSE(store.copyGroup("NOPE", "X"));
  ASSERT_TRUE(store.copyGroup("GARDEN", "GARDEN_"));
  ASSERT_TRUE(QFile::exists(cuiFolder + "/GARDEN_.cui"));
  kvnCustomGroup* copy = store.group("GARDEN_");
  ASSERT_TRUE(copy);
  // The copy has the same macros and items as its source, so it starts disabled; the source stays
  // enabled and gets no "Disabled" attribute.
  EXPECT_FALSE(copy->isEnabled());
  // Each of these copies adds a dot to the display name of its source: "Garden", "Garden.",
  // "Garden..".
  EXPECT_EQ(copy->groupElement().attribute("DisplayName"), QStringLiteral("Garden."));
  EXPECT_EQ(copy->groupElement().attribute("Unsaved"), QStringLiteral("edit"));
  EXPECT_TRUE(copy->macro("ID_Line") && copy->item("ID_MnDraw"));
  EXPECT_FALSE(store.group("GARDEN")->groupElement().hasAttribute("Disabled"));
  EXPECT_EQ(store.enabledGroupNames(), QStringList() << "GARDEN");
  ASSERT_TRUE(store.copyGroup("GARDEN_", "GARDEN__"));
  EXPECT_EQ(store.group("GARDEN__")->groupElement().attribute("DisplayName"), QStringLiteral("Garden.."));
  ASSERT_TRUE(store.copyGroup("GARDEN", "a/b:c"));
  // Characters that cannot stand in a file name become underscores, but the group keeps its name:
  // "a/b:c" is stored in a_b_c.cui. The name therefore has to be looked up by file, as done below,
  // and cannot be derived from the path.
  EXPECT_TRUE(QFile::exists(cuiFolder + "/a_b_c.cui"));
  EXPECT_TRUE(store.group("a/b:c"));
  EXPECT_EQ(store.groupNameOfFile(cuiFolder + "/a_b_c.cui"), QStringLiteral("a/b:c"));
}

TEST_F(CuiGroup, AddMacroCopiesOnlyTheListedValues)
{
  const std::unique_ptr<kvnCustomGroup> group = load(kvnCuiReadFile(kvnCuiFixture("ribbon.cui")));
  // The source belongs to no group. The large image is given before the small one, and the two
  // triples are the revision and the modified revision.
  kvnMenuMacroPtr source(new kvnMenuMacro(nullptr, "SRC", "_plant", "Draw", "qrc:/big.png", "qrc:/data/images/plain.png",
                                          {"N1", "Plant"}, {"H1", "Help"}, {1, 2, 3}, {4, 5, 6}));
  // The help address and the shortcut are set so that their absence from the new macro can be
  // checked; they are not among the copied values.
  source->setHtmlHelpUrl("help.html");
  source->setShortcut(QKeySequence("Ctrl+P"));
  group->addMacro("NEW", source);
  const kvnMenuMacroPtr made = group->macro("NEW");
  ASSERT_TRUE(made);
  // The group makes a macro of its own, so later changes to the source do not reach it.
  EXPECT_NE(made, source);
  EXPECT_EQ(made->uid(), QStringLiteral("NEW"));
  EXPECT_EQ(made->command(false), QStringLiteral("_plant"));
  EXPECT_EQ(made->type(), QStringLiteral("Draw"));
  // The "qrc" in front is dropped, which turns the address into a resource path: qrc:/big.png
  // becomes :/big.png.
  EXPECT_EQ(made->smallImagePath(), QStringLiteral(":/data/images/plain.png"));
  EXPECT_EQ(made->largeImagePath(), QStringLiteral(":/big.png"));
  EXPECT_EQ(made->nameElement().attribute("UID"), QStringLiteral("N1"));
  EXPECT_EQ(made->helpElement().text(), QStringLiteral("Help"));
  // The parts are major, minor and user: 1 is the first of {1, 2, 3}, and 6 is the last of {4, 5,
  // 6}.
  EXPECT_EQ(majorVersion(made->revisionElement()), 1);
  EXPECT_EQ(userVersion(made->modifiedRevElement()), 6);
  EXPECT_TRUE(made->helpUrl().isEmpty());
  EXPECT_TRUE(made->shortcut().isEmpty());
  // The new element hangs in this group's macro group, so it is written along with the document.
  EXPECT_EQ(made->macroElement().parentNode(), group->macroGroupElement());
  // An empty command: stored, without action.
  group->createMacro("EMPTY", "", "Any", "", "", {}, {}, {}, {});
  ASSERT_TRUE(group->macro("EMPTY"));
  EXPECT_FALSE(group->macro("EMPTY")->action());
}

TEST_F(CuiGroup, APanelReferenceAddedAgainReplacesTheOldOnesAndComesLast)
{
  const std::unique_ptr<kvnCustomGroup> group = load(kvnCuiReadFile(kvnCuiFixture("ribbon.cui")));
  kvnRibbonPage* tab = qobject_cast<kvnRibbonPage*>(group->item("T1").get());
  ASSERT_TRUE(tab);
  // Reads the references from the document at each call, so it shows the state after every change
  // and keeps their order.
  auto references = [&] {
    QStringList out;
    for (const QDomElement& e : selectElements(tab->element(), "RibbonPanelRef", false))
      out << e.attribute("UID") + "->" + e.attribute("pUID");
    return out;
  };
  // P1 is referenced twice, and MISSING names a panel that does not exist.
  ASSERT_EQ(references(), QStringList({"PR_P1->P1", "PR_P2->P2", "PR_P1b->P1", "PR_X->MISSING"}));
  tab->addPanelReference("P1", true);
  // The one with its UID and the first with its pUID go; the new one is last.
  EXPECT_EQ(references(), QStringList({"PR_P2->P2", "PR_X->MISSING", "PR_P1->P1"}));
  // There are three references but two children, P2 and P1, because a reference without a panel
  // gives no child.
  EXPECT_EQ(tab->childCount(), 2);
  // The new reference takes its UID from the panel, "PR_" and "P1", and starts with a revision of
  // all zeros.
  EXPECT_EQ(kvnCuiShape(selectElement(tab->element(), "RibbonPanelRef[@UID='PR_P1']")),
            QStringLiteral("RibbonPanelRef(UID=\"PR_P1\" pUID=\"P1\")[ModifiedRev(MajorVersion=\"0\" MinorVersion=\"0\" UserVersion=\"0\")]"));

  tab->removePanel("P2", true);
  EXPECT_EQ(references(), QStringList({"PR_X->MISSING", "PR_P1->P1"}));
  // In this call the panel itself leaves the ribbon root along with its reference; other panels
  // stay.
  EXPECT_TRUE(selectElement(group->ribbonRoot(), "RibbonPanelSource[@UID='P2']").isNull());
  EXPECT_FALSE(selectElement(group->ribbonRoot(), "RibbonPanelSource[@UID='P1']").isNull());
  // Only P1 is left as a child; the reference to MISSING still does not count.
  EXPECT_EQ(tab->childCount(), 1);
}
