#include "kvnPlaceModelPanel.h"

#include "IkvnConsole.h"
#include "OdError.h"
#include "OdPropContext.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

namespace ns_placemodelex {

namespace {

const double kPi = 3.14159265358979323846;

QString tr(const char* text) { return QCoreApplication::translate("ns_placemodelex::MagicPanel", text); }

} // namespace

const std::vector<std::pair<QString, double>>& placeModelScales()
{
  static const std::vector<std::pair<QString, double>> s_scales = {
    {QStringLiteral("1:1"), 1.0},     {QStringLiteral("1:5"), 0.2},      {QStringLiteral("1:20"), 0.05},
    {QStringLiteral("1:25"), 0.04},   {QStringLiteral("1:50"), 0.02},    {QStringLiteral("1:100"), 0.01},
    {QStringLiteral("1:200"), 0.005}, {QStringLiteral("1:500"), 0.002},  {QStringLiteral("1:1000"), 0.001},
    {QStringLiteral("1:2000"), 0.0005}, {QStringLiteral("1:5000"), 0.0002},
  };
  return s_scales;
}

void Data::setScaleValue(double value)
{
  if (!(std::fabs(value) > 1e-10))
    throw OdError(OdResult(5));
  scaleValue = value;
}

void Data::setScaleIndex(int index)
{
  if (index < 0 || size_t(index) >= placeModelScales().size())
    throw OdError(OdResult(5));
  scaleIndex = OdUInt16(index);
}

double Data::scaleFactor() const
{
  if (customScale)
    return scaleValue;
  if (size_t(scaleIndex) >= placeModelScales().size())
    throw OdError(OdResult(5));
  return placeModelScales()[scaleIndex].second;
}

MagicPanel::MagicPanel(OdDbDatabase* pDb, std::shared_ptr<Data> data)
    : ConfigurableMagicPanel(pDb), m_data(std::move(data))
{
  buildPanelWidgets();
}

MagicPanel::~MagicPanel()
{
  dropWidgets();
  m_data.reset();
}

// Disconnects the handlers and deletes what is left of the widgets.
void MagicPanel::dropWidgets()
{
  for (const QMetaObject::Connection& connection : m_connections)
    QObject::disconnect(connection);
  m_connections.clear();
  delete m_multiInsert.data();
  delete m_scaleGroup.data();
  delete m_rotationGroup.data();
  delete m_mirrorGroup.data();
  delete m_mainLayout.data();
}

// The change goes into the record; the waiting prompt (if any) ends with Ex,
// or with the error of a refused value. Nothing is thrown out of the slot.
template <class Ex, class Change>
void MagicPanel::handle(Change change)
{
  std::exception_ptr end;
  try
  {
    change();
    end = std::make_exception_ptr(Ex());
  }
  catch (...)
  {
    end = std::current_exception();
  }
  if (IkvnConsole* console = getConsole())
    console->endWaitingPrompt(database(), end);
}

void MagicPanel::buildPanelWidgets()
{
  // What the tool panel left of an earlier build goes first.
  dropWidgets();

  m_mainLayout = new QVBoxLayout;
  m_multiInsert = new QCheckBox(tr("Multi-insert"));
  m_scaleGroup = new QGroupBox(tr("Scale Options"));
  m_scaleList = new QComboBox;
  m_customScale = new QCheckBox(tr("Custom scale"));
  m_scaleBox = new QDoubleSpinBox;
  m_scaleButton = new QPushButton(tr("Set by two points"));
  m_rotationGroup = new QGroupBox(tr("Rotation Options"));
  m_rotationBox = new QDoubleSpinBox;
  m_rotationButton = new QPushButton(tr("Set by two points"));
  m_mirrorGroup = new QGroupBox(tr("Mirroring Options"));
  m_mirrorList = new QComboBox;

  auto* scaleLayout = new QVBoxLayout(m_scaleGroup);
  scaleLayout->addWidget(m_scaleList);
  auto* customLayout = new QHBoxLayout;
  customLayout->addWidget(m_customScale);
  customLayout->addWidget(m_scaleBox);
  scaleLayout->addLayout(customLayout);
  scaleLayout->addWidget(m_scaleButton);
  auto* rotationLayout = new QVBoxLayout(m_rotationGroup);
  rotationLayout->addWidget(m_rotationBox);
  rotationLayout->addWidget(m_rotationButton);
  auto* mirrorLayout = new QVBoxLayout(m_mirrorGroup);
  mirrorLayout->addWidget(m_mirrorList);
  m_mainLayout->addWidget(m_multiInsert);
  m_mainLayout->addWidget(m_scaleGroup);
  m_mainLayout->addWidget(m_rotationGroup);
  m_mainLayout->addWidget(m_mirrorGroup);

  // The widgets show the record before anything is connected (a rebuilt
  // panel shows the record, the mirroring too).
  const Data& data = *m_data;
  m_multiInsert->setChecked(!data.singleInsert);
  for (const auto& scale : placeModelScales())
    m_scaleList->addItem(scale.first);
  m_scaleList->setCurrentIndex(data.scaleIndex);
  m_scaleList->setEnabled(!data.customScale);
  m_customScale->setChecked(data.customScale);
  m_scaleBox->setDecimals(2);
  m_scaleBox->setRange(0.01, 100.0);
  m_scaleBox->setSingleStep(0.1);
  m_scaleBox->setValue(data.scaleValue);
  m_scaleBox->setEnabled(data.customScale);
  m_scaleButton->setEnabled(data.customScale);
  m_rotationBox->setDecimals(2);
  m_rotationBox->setRange(0.0, 360.0);
  m_rotationBox->setSingleStep(1.0);
  m_rotationBox->setValue(data.rotationAngle * 180.0 / kPi);
  for (const char* axis : {"None", "X", "Y", "Z"})
    m_mirrorList->addItem(tr(axis));
  m_mirrorList->setCurrentIndex(data.mirrorAxis >= 0 && data.mirrorAxis <= 3 ? data.mirrorAxis : 0);

  m_connections.push_back(QObject::connect(m_multiInsert, &QCheckBox::clicked, [this](bool checked) {
    handle<ParamsChangedEx>([&]() { m_data->singleInsert = !checked; });
  }));
  m_connections.push_back(QObject::connect(m_scaleList, QOverload<int>::of(&QComboBox::currentIndexChanged),
                                           [this](int index) {
                                             handle<ParamsChangedEx>([&]() { m_data->setScaleIndex(index); });
                                           }));
  m_connections.push_back(QObject::connect(m_customScale, &QCheckBox::clicked, [this](bool checked) {
    handle<ParamsChangedEx>([&]() {
      m_data->customScale = checked;
      if (m_scaleBox)
        m_scaleBox->setEnabled(checked);
      if (m_scaleButton)
        m_scaleButton->setEnabled(checked);
      if (m_scaleList)
        m_scaleList->setEnabled(!checked);
    });
  }));
  m_connections.push_back(QObject::connect(m_scaleBox, QOverload<double>::of(&QDoubleSpinBox::valueChanged),
                                           [this](double value) {
                                             handle<ParamsChangedEx>([&]() { m_data->setScaleValue(value); });
                                           }));
  m_connections.push_back(QObject::connect(m_scaleButton, &QPushButton::clicked,
                                           [this]() { handle<GetScaleDataEx>([]() {}); }));
  m_connections.push_back(QObject::connect(m_rotationBox, QOverload<double>::of(&QDoubleSpinBox::valueChanged),
                                           [this](double value) {
                                             handle<ParamsChangedEx>(
                                               [&]() { m_data->rotationAngle = value * kPi / 180.0; });
                                           }));
  m_connections.push_back(QObject::connect(m_rotationButton, &QPushButton::clicked,
                                           [this]() { handle<GetRotationDataEx>([]() {}); }));
  m_connections.push_back(QObject::connect(m_mirrorList, QOverload<int>::of(&QComboBox::currentIndexChanged),
                                           [this](int index) {
                                             handle<ParamsChangedEx>([&]() {
                                               if (index < 0 || index > 3)
                                                 throw OdError(OdResult(5));
                                               m_data->mirrorAxis = index;
                                             });
                                           }));
}

bool MagicPanel::getPropertyValues(OdPropContext& root) const
{
  if (!m_mainLayout)
    const_cast<MagicPanel*>(this)->buildPanelWidgets();
  addLayoutCategory(root, OD_T("ns_placemodelex::MagicPanel::m_mainLayout"), static_cast<QVBoxLayout*>(m_mainLayout));
  return true;
}

bool MagicPanel::setPropertyValue(const OdString&, const OdString&, OdPropSource::Action_t&)
{
  return true;
}

} // namespace ns_placemodelex
