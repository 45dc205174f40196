#include "kvnPlotSettingsValidator.h"

#include "kvnCallJournal.h"
#include "kvnPlotSettingsValidatorImpl.h"

#include "OdRxClass.h"

ODRX_DEFINE_DYNAMIC_MODULE(kvnPlotSettingsValidatorModule);

kvnPlotSettingsValidatorModule::kvnPlotSettingsValidatorModule() = default;
kvnPlotSettingsValidatorModule::~kvnPlotSettingsValidatorModule() = default;

void kvnPlotSettingsValidatorModule::initApp()
{
  odDbInitPlotSettingsValidatorClasses();
  OdSmartPtr<kvnPlotSettingsValidatorImpl> pValidator =
    OdRxObjectImpl<kvnPlotSettingsValidatorImpl>::createObject();
  OdSmartPtr<kvnPlotSettingsValidatorPEImpl> pExtension =
    OdRxObjectImpl<kvnPlotSettingsValidatorPEImpl>::createObject();
  pExtension->setValidator(pValidator.get());
  OdDbPlotSettingsValidator::desc()->addX(OdDbPlotSettingsValidatorPE::desc(), pExtension.get());
  m_pValidator = pValidator.get();
  m_pExtension = pExtension.get();
  if (kvnCallJournal::isEnabled())
    kvnCallJournal::record(QStringLiteral("kvnPlotSettingsValidator"), QStringLiteral("initApp"));
}

void kvnPlotSettingsValidatorModule::uninitApp()
{
  if (kvnCallJournal::isEnabled())
    kvnCallJournal::record(QStringLiteral("kvnPlotSettingsValidator"), QStringLiteral("uninitApp"));
  OdRxClass* pClass = OdDbPlotSettingsValidator::desc();
  if (pClass && pClass->getX(OdDbPlotSettingsValidatorPE::desc()).get() == m_pExtension.get())
    pClass->delX(OdDbPlotSettingsValidatorPE::desc());
  if (m_pExtension.get())
    static_cast<kvnPlotSettingsValidatorPEImpl*>(m_pExtension.get())->setValidator(nullptr);
  m_pExtension = nullptr;
  m_pValidator = nullptr;
  odDbUninitPlotSettingsValidatorClasses();
}

OdDbPlotSettingsValidator* kvnPlotSettingsValidatorModule::plotSettingsValidator() { return m_pValidator.get(); }
