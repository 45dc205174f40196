/*
 * Copies a site entity's parameters and, for a curve, its look onto the plain entity standing for
 * it; a missing entity or target ends the call with nothing changed.
 */
#include "kvnExchangeXData.h"

#include "kvnIParametersEntity.h"

#include "OdDbCurve.h"
#include "OdDbEntity.h"

void writeParametersToXData(OdDbObject* source, OdDbObject* target)
{
  OdDbEntity* entity = OdDbEntity::cast(source).get();
  if (!entity || !target)
    return;
  if (const kvnIParametersEntity* parameters = dynamic_cast<const kvnIParametersEntity*>(entity))
  {
    const kvnKeyValueDictionary dictionary = parameters->getParametersDictionary();
    OdResBufPtr chain;
    for (auto it = dictionary.begin(); it != dictionary.end(); ++it)
      appendKeyValueXData(target, it.key(), it.value(), chain);
    // With no entries the chain stays null and the target's present extended data is left as it
    // is.
    if (!chain.isNull())
      target->setXData(chain);
  }
  if (OdDbCurve* curve = OdDbCurve::cast(target).get())
  {
    curve->setLayer(entity->layer(), true, false);
    curve->setColor(entity->color(), true);
    curve->setLinetype(entity->linetype(), true);
    curve->setLineWeight(entity->lineWeight(), true);
  }
}
