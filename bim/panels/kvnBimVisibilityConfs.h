#ifndef KVN_BIM_VISIBILITY_CONFS_H
#define KVN_BIM_VISIBILITY_CONFS_H

// The IFC visibility configurations of the Bim Browser's tool bar: the
// combo box of "All", "None" and the named configurations of the current
// drawing's IFC project instances, its four actions and the two dialogs.
// The dock makes the widgets and hands them over with attach; picking an
// entry applies it to every instance and remembers it in the drawing's field
// "KVNBIMKIT_CURRENT_IFC_VISIBILITY_CONF" when that is absent.
#include "OdDbDatabase.h"
#include "OdString.h"

#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QObject>
#include <QPointer>
#include <QStringList>

#include <memory>

class kvnBimKit;
class kvnDbIfcProjectInstance;
class kvnIBimRepresentationTree;

#define KVN_CURRENT_IFC_VISIBILITY_CONF_KEY L"KVNBIMKIT_CURRENT_IFC_VISIBILITY_CONF"

class kvnBimVisibilityConfs : public QObject
{
  Q_OBJECT

public:
  explicit kvnBimVisibilityConfs(kvnBimKit& module);
  ~kvnBimVisibilityConfs() override;

  // The dock's combo box (holding "All" and "None") and actions; the pick
  // and the actions are connected here.
  void attach(QComboBox* combo, QAction* save, QAction* saveAs, QAction* remove, QAction* reset, QAction* distance);
  QComboBox* combo() const { return m_combo; }

  // Back to "All" and "None", applying nothing.
  void cutBack();
  // A configuration's entry at the end, applying nothing.
  void appendEntry(const QString& name);
  // A separator at 2 when there are more than two entries and none is there.
  void separateIfMore();
  // A new instance's configuration: appended, separated when it is the
  // first, the popup widened to the entries, then the action states.
  void appendInstanceConfiguration(const QString& name);
  // The entry the drawing's field names becomes current, which applies it;
  // nothing when the field names no entry. Not-that-kind-of-class for a
  // field entry of another class.
  void restoreRemembered(OdDbDatabase* pDb);

  OdString current() const;
  bool setVisibilityConf(OdDbDatabase* pDb, const OdString& name, bool keepEntities,
                         const std::shared_ptr<kvnIBimRepresentationTree>& tree, kvnDbIfcProjectInstance* instance);
  OdString selectVisibilityConfDialog();
  void representationInstanceVisibilityChanged();
  void updateVisibilityActions();
  void applyCurrentVisibilityConf(OdDbDatabase* pDb, bool keepEntities);
  void applyNamedVisibilityConf(OdDbDatabase* pDb, bool keepEntities, const QString& name,
                                const std::shared_ptr<kvnIBimRepresentationTree>& tree,
                                kvnDbIfcProjectInstance* instance);
  // name, or name with "_<n>" made free among the entries.
  static QString uniqueConfName(const QString& name, const QStringList& entries);
  QStringList entries() const;

  // The actions.
  void save();
  void saveAs();
  void remove();
  void reset();
  // The name dialog's OK: the edit's text made a usable, free name, then accepted.
  void checkName();
  // The dialogs, made on first use (for the tests: null before).
  QDialog* nameDialog() const { return m_nameDialog; }
  QLineEdit* nameEdit() const { return m_nameEdit; }
  QDialog* selectionDialog() const { return m_selectDialog; }
  QComboBox* selectionCombo() const { return m_selectCombo; }

private:
  void picked();
  void makeNameDialog();
  void groupCheck(const std::shared_ptr<kvnIBimRepresentationTree>& tree, int state);
  void showAll(OdDbDatabase* pDb, bool visible, bool keepEntities,
               const std::shared_ptr<kvnIBimRepresentationTree>& tree);
  bool isUserConfiguration() const;
  // "Save visibility configuration as" is always enabled.
  void setActionStates(bool save, bool remove, bool reset);
  void remember(OdDbDatabase* pDb);

  kvnBimKit& m_module;
  QPointer<QComboBox> m_combo;
  QPointer<QAction> m_save, m_saveAs, m_remove, m_reset, m_distance;
  QPointer<QDialog> m_nameDialog;
  QPointer<QLineEdit> m_nameEdit;
  QPointer<QDialog> m_selectDialog;
  QPointer<QComboBox> m_selectCombo;
};

#endif
