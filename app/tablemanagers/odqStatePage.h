#ifndef ODQ_STATE_PAGE_H
#define ODQ_STATE_PAGE_H

// The pages of the line type dialogs: a page named "Line Types" whose fill
// and set-value handlers go to a shared state, and whose rows have no
// possible values.
#include "ConfigurablePropBase.h"

#include <QCoreApplication>

#include <memory>

template <class State>
ConfigurablePropBasePtr odqCreateStatePage(const std::shared_ptr<State>& state,
                                           bool (*fill)(State&, OdPropContext&),
                                           bool (*set)(State&, const OdString&, const OdString&,
                                                       OdPropSource::Action_t&))
{
  return ConfigurablePropBase::create(
    OdString::fromQString(QCoreApplication::translate("QObject", "Line Types")),
    [state, fill](OdPropContext& root) { return fill(*state, root); },
    [state, set](const OdString& path, const OdString& value, OdPropSource::Action_t& action) {
      return set(*state, path, value, action);
    },
    [](const OdString&, OdStringArray&, OdStringArray&) { return false; }, OdString());
}

#endif
