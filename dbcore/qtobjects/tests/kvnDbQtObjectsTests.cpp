// The library's Qt classes as other code meets them: cast by their full
// class names, on their Qt bases, the dialog's texts in its own context, and
// the two file filters made through their meta-objects.
#include "kvnDbQtObjects.h"

#include "IESFilesFilterProxyModel.h"
#include "kvnUniversalRegistrationQObject.h"
#include "xBlockDefFilterProxyModel.h"

#include <gtest/gtest.h>

#include <QMetaObject>

#include <memory>

namespace {

// Runs one table of objects through the same checks. className() and qt_metacast() compare full
// names, namespace included, so a renamed or moved class, or one without its own Q_OBJECT, fails
// here.
TEST(DbQtObjectsTest, EachClassAnswersItsFullNameAndStandsOnItsQtBase)
{
  struct Case
  {
    std::unique_ptr<QObject> object;
    const char* name;
    const char* base;
  };
  Case cases[] = {
    {std::make_unique<kvnCmdPolymeshConvertStrings>(), "kvnCmdPolymeshConvertStrings", "QObject"},
    {std::make_unique<kvnDbExModuleStrings>(), "kvnDbExModuleStrings", "QObject"},
    {std::make_unique<kvnCmdPolyMeshManagerStrings>(), "kvnCmdPolyMeshManagerStrings", "QObject"},
    {std::make_unique<kvn::ui::ScenegraphDialog>(), "kvn::ui::ScenegraphDialog", "QDialog"},
    {std::make_unique<kvn::ui::ScenegraphModel>(), "kvn::ui::ScenegraphModel", "QAbstractItemModel"},
    {std::make_unique<kvn::ui::kvnDbPolymeshDialog>(), "kvn::ui::kvnDbPolymeshDialog", "QDialog"},
    {std::make_unique<kvn::ui::kvnDbPolymeshGridModel>(), "kvn::ui::kvnDbPolymeshGridModel", "QAbstractTableModel"},
    {std::make_unique<kvnVisibilityCheckboxDelegate>(), "kvnVisibilityCheckboxDelegate", "QStyledItemDelegate"},
    {std::make_unique<IESFilesFilterProxyModel>(), "IESFilesFilterProxyModel", "QSortFilterProxyModel"},
    {std::make_unique<xBlockDefFilterProxyModel>(), "xBlockDefFilterProxyModel", "QSortFilterProxyModel"},
    {std::make_unique<kvnUniversalRegistrationQObject>(), "kvnUniversalRegistrationQObject", "QObject"},
  };
  for (Case& c : cases)
  {
    // Adds the class name to a failure, since all rows share the same lines.
    SCOPED_TRACE(c.name);
    QObject* object = c.object.get();
    EXPECT_STREQ(object->metaObject()->className(), c.name);
    EXPECT_STREQ(object->metaObject()->superClass()->className(), c.base);
    // A cast by name gives the object's own address, both for the class and for its base.
    EXPECT_EQ(object->qt_metacast(c.name), object);
    EXPECT_EQ(object->qt_metacast(c.base), object) << "through its Qt base";
    // An unknown name climbs the whole chain of bases and ends in null.
    EXPECT_EQ(object->qt_metacast("kvnNoSuchClass"), nullptr);
  }
  kvn::ui::ScenegraphModel scene;
  EXPECT_EQ(scene.rowCount(), 0);
  // Row 0 is already out of range in an empty model, so the index must be invalid.
  EXPECT_FALSE(scene.index(0, 0).isValid());
  kvn::ui::kvnDbPolymeshGridModel grid;
  EXPECT_EQ(grid.rowCount(), 0);
  EXPECT_FALSE(grid.data(grid.index(0, 0)).isValid());
}

TEST(DbQtObjectsTest, TheSceneGraphDialogTranslatesItsTextsInItsOwnContext)
{
  EXPECT_EQ(kvn::ui::ScenegraphDialog::closeText(), QStringLiteral("Close"));
  EXPECT_EQ(kvn::ui::ScenegraphDialog::expandAllText(), QStringLiteral("Expand all"));
  EXPECT_EQ(kvn::ui::ScenegraphDialog::showAllText(), QStringLiteral("Show all"));
  EXPECT_STREQ(kvn::ui::ScenegraphDialog::staticMetaObject.className(), "kvn::ui::ScenegraphDialog")
    << "the translation context";
}

TEST(DbQtObjectsTest, TheFiltersAreMadeThroughTheirMetaObjectsWithAndWithoutParent)
{
  // Both filters go through the static meta-object alone, as code does that knows a class only by
  // its meta-object.
  for (const QMetaObject* meta : {&xBlockDefFilterProxyModel::staticMetaObject, &IESFilesFilterProxyModel::staticMetaObject})
  {
    SCOPED_TRACE(meta->className());
    QObject parent;
    // newInstance finds only constructors marked Q_INVOKABLE and returns null when none fits the
    // arguments. The parent deletes this object at the end of the round, so no smart pointer may
    // hold it.
    QObject* owned = meta->newInstance(Q_ARG(QObject*, &parent));
    ASSERT_NE(owned, nullptr);
    EXPECT_EQ(owned->parent(), &parent);
    // Without a parent nobody else deletes the object, so the pointer owns it.
    std::unique_ptr<QObject> free(meta->newInstance());
    ASSERT_NE(free, nullptr);
    EXPECT_EQ(free->parent(), nullptr);
  }
  // A carrier without a handler does nothing when refreshed.
  kvnUniversalRegistrationQObject carrier;
  // The result tells only that a method with this name and these argument types was found and
  // called.
  EXPECT_TRUE(QMetaObject::invokeMethod(&carrier, "refresh", Q_ARG(QString, QStringLiteral("<event-refresh:x>")),
                                        Q_ARG(QString, QString())));
}

} // namespace
