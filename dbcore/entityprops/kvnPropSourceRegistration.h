#ifndef KVN_PROP_SOURCE_REGISTRATION_H
#define KVN_PROP_SOURCE_REGISTRATION_H
// One source factory under several class names of the property services,
// in the order given; nothing without the services.
#include "OdPropServices.h"

#include <initializer_list>

inline void kvnRegisterSourceFactory(std::initializer_list<const OdChar*> classNames, OdPropSourceFactory factory,
                                     int position)
{
  if (OdPropServices* services = getPropServices())
    for (const OdChar* name : classNames)
      services->registerSourceFactory(name, factory, position);
}

inline void kvnUnregisterSourceFactory(std::initializer_list<const OdChar*> classNames, OdPropSourceFactory factory)
{
  if (OdPropServices* services = getPropServices())
    for (const OdChar* name : classNames)
      services->unregisterSourceFactory(name, factory);
}

#endif
