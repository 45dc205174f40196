/*
 * Runs the modal dialog that changes a sub-track's animation type, parameter name, parameter type
 * and two motion options. One rule, run before the dialog opens and again on each change of type,
 * decides which controls are visible and enabled. The item is written only after the dialog is
 * accepted and, where keyframes would be lost, after a second confirmation. Until then the choices
 * live in the controls alone.
 */
#include "kvnSubTrackDialog.h"

#include "kvnAnimationEditing.h"
#include "kvnAnimationEditorWidget.h"

#include "IkvnMainWindow.h"
#include "kvnOdDbXBlocksManager.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMessageBox>
#include <QVBoxLayout>

// Returns 1 once the item has been rewritten. It returns 0 when the dialog is cancelled or the
// loss of keyframes is declined, and the item is then unchanged.
int editSubTrack(kvnAnimationEditorWidget* editor, kvnDbAnimationPtr animation, const kvnAnimationTrack& track,
                 kvnAnimationItem& item)
{
  IkvnMainWindow* app = kvnFindService<IkvnMainWindow>();
  QDialog dialog(app ? app->mainWindow() : nullptr);
  dialog.setObjectName(QStringLiteral("editSubTrack"));
  dialog.setWindowTitle(kvnAnimationEditorWidget::tr("Edit"));
  QVBoxLayout* layout = new QVBoxLayout(&dialog);
  const auto line = [layout](QLabel* label, QWidget* control) {
    QHBoxLayout* row = new QHBoxLayout;
    row->addWidget(label);
    row->addWidget(control);
    layout->addLayout(row);
  };
  const QString trackType = track.trackTypeIdentifier();
  const QStringList specials = kvnAnimationItem::listSpecialParameters(trackType);
  // Locks the type, name and parameter type of a factory parameter; the two check boxes stay
  // editable.
  const bool factory = item.isFactoryParameter();

  QLabel* typeLabel = new QLabel(QObject::tr("Animation Type:"));
  QComboBox* types = new QComboBox;
  types->setObjectName(QStringLiteral("animationType"));
  for (kvnAnimationItem::AnimationType t :
       {kvnAnimationItem::LocationByPoints, kvnAnimationItem::LocationBySpline, kvnAnimationItem::RotationByAngles,
        kvnAnimationItem::RotationToEntity, kvnAnimationItem::RotationToTarget, kvnAnimationItem::Scale})
    types->addItem(kvnAnimationItem::animationType2String(t), int(t));
  // The special entries all carry the same data, CustomParameter, so they can only be told apart
  // by their text. That is why the starting entry is found by name for a custom parameter and by
  // data for the other types.
  for (const QString& name : specials)
    types->addItem(name, int(kvnAnimationItem::CustomParameter));
  // A custom parameter starts on its own special entry, a plain one on none.
  types->setCurrentIndex(item.animationType() == kvnAnimationItem::CustomParameter
                           ? types->findText(item.customParameterName(), Qt::MatchExactly | Qt::MatchCaseSensitive)
                           : types->findData(int(item.animationType())));
  types->setEnabled(!factory);
  line(typeLabel, types);

  QLabel* nameLabel = new QLabel(QObject::tr("Parameter Name:"));
  QLineEdit* name = new QLineEdit(item.customParameterName());
  name->setObjectName(QStringLiteral("parameterName"));
  name->setEnabled(!factory);
  line(nameLabel, name);

  QLabel* paramLabel = new QLabel(QObject::tr("Param Type:"));
  QComboBox* params = new QComboBox;
  params->setObjectName(QStringLiteral("paramType"));
  for (kvnAnimationItem::ParameterType p :
       {kvnAnimationItem::Point, kvnAnimationItem::Number, kvnAnimationItem::Text, kvnAnimationItem::OnOff})
    params->addItem(kvnAnimationItem::paramType2String(p), int(p));
  params->setCurrentIndex(params->findData(int(item.paramsType())));
  params->setEnabled(!factory);
  paramLabel->setEnabled(!factory);
  line(paramLabel, params);

  QVBoxLayout* options = new QVBoxLayout;
  QCheckBox* face = new QCheckBox(kvnAnimationEditorWidget::tr("Face Direction"));
  QCheckBox* bySpeed = new QCheckBox(kvnAnimationEditorWidget::tr("Compute Duration By Distance"));
  face->setObjectName(QStringLiteral("faceDirection"));
  bySpeed->setObjectName(QStringLiteral("durationBySpeed"));
  face->setChecked(item.faceDirection());
  bySpeed->setChecked(item.durationByAnimationSpeed());
  options->addWidget(face);
  options->addWidget(bySpeed);
  layout->addLayout(options);

  QDialogButtonBox* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
  layout->addWidget(buttons);
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);

  // No selection means a custom parameter whose name is not one of the special ones, since such a
  // name matches no entry in the list.
  const auto currentType = [types]() {
    return types->currentIndex() < 0 ? kvnAnimationItem::CustomParameter
                                     : kvnAnimationItem::AnimationType(types->currentData().toInt());
  };
  // The bound block's animations; none without a project to look them up in.
  const auto hasAnimations = [&track]() {
    // A lookup that throws OdError counts as having no animations, so it only hides an option and
    // does not end the dialog.
    try
    {
      return !kvnOdDbXBlocksManager::getXBlockAnimations(track.entityUniqueName()).isEmpty();
    }
    catch (const OdError&)
    {
      return false;
    }
  };
  // Name and parameter type show only for custom parameters, the check boxes only for locations.
  // For example, Scale hides all of them, while a spline location shows "Face Direction" and, on
  // an object track whose block has animations, the duration option too.
  const auto typeRule = [&]() {
    const kvnAnimationItem::AnimationType t = currentType();
    const bool custom = t == kvnAnimationItem::CustomParameter;
    for (QWidget* w : std::initializer_list<QWidget*>{nameLabel, name, paramLabel, params})
      w->setVisible(custom);
    if (!custom)
    {
      const bool location = t == kvnAnimationItem::LocationByPoints || t == kvnAnimationItem::LocationBySpline;
      const bool objectTrack = trackType == QLatin1String("Object") || trackType == QLatin1String("SpawnedObject");
      face->setVisible(location);
      // The block lookup stands last, so it runs only for a location on an object track.
      bySpeed->setVisible(location && objectTrack && hasAnimations());
      return;
    }
    face->setVisible(false);
    bySpeed->setVisible(false);
    const bool special = specials.contains(types->currentText());
    if (special)
    {
      // A special parameter dictates its parameter type. A throwaway item is used to find out
      // which one, because the real item must not change before the dialog is accepted.
      kvnAnimationItem scratch;
      kvnAnimationItem::setSpecialCustomParamType(scratch, types->currentText());
      params->setCurrentIndex(params->findData(int(scratch.paramsType())));
    }
    paramLabel->setEnabled(!special);
    params->setEnabled(!special);
  };
  // Sets up the first view; the connection below reacts only to later changes. Since it is made
  // after the starting entry was selected, opening the dialog does not overwrite the name field.
  typeRule();
  QObject::connect(types, QOverload<int>::of(&QComboBox::currentIndexChanged), editor ? static_cast<QObject*>(editor) : &dialog,
                   [&]() {
                     // A special parameter chosen is named in the name field too.
                     if (specials.contains(types->currentText()))
                       name->setText(types->currentText());
                     typeRule();
                   });
  dialog.setModal(true);
  const int result = dialog.exec();
  // The lambda refers to locals of this function while its context object may be the editor, which
  // can outlive the call, so the connection is cut as soon as the dialog closes.
  QObject::disconnect(types, nullptr, editor, nullptr);
  // The handle was passed by value, so this gives up only this function's own reference, before
  // the item is changed.
  animation.release();
  if (result != QDialog::Accepted)
    return 0;

  const kvnAnimationItem::AnimationType type = currentType();
  const kvnAnimationItem::ParameterType paramType = kvnAnimationItem::ParameterType(params->currentData().toInt());
  // Either difference makes the stored values unusable: going from Number to Point with four
  // keyframes asks first, while a sub-track without keyframes changes without a question.
  const bool changes = !item.values().isEmpty() && (type != item.animationType() || paramType != item.paramsType());
  if (changes)
  {
    if (QMessageBox::question(&dialog, kvnAnimationEditorWidget::tr("Confirm Type Change"),
                              kvnAnimationEditorWidget::tr("This change will remove all keyframes in the current "
                                                           "subtrack due to the different data type.\n\rDo you really "
                                                           "want to proceed?"),
                              QMessageBox::Yes | QMessageBox::No, QMessageBox::NoButton) != QMessageBox::Yes)
      return 0;
    // The old values go before the new type is set, so the item never holds values of one kind
    // under another type.
    item.clearValues();
  }
  item.setAnimationType(type, OdGePoint3d());
  item.setCustomParameterName(name->text());
  item.setParamsType(paramType);
  // Both options are written even when the chosen type hides them; a hidden box keeps the check
  // state it had.
  item.setFaceDirection(face->isChecked());
  item.setDurationByAnimationSpeed(bySpeed->isChecked());
  emit item.valueChanged(&item);
  if (specials.contains(types->currentText()))
    kvnAnimationItem::setSpecialCustomParamType(item, item.customParameterName());
  return 1;
}
