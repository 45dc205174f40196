#include "kvnExternalRenderReceiver.h"

namespace {
kvnExternalRenderReceiver* g_current = nullptr;
}

kvnExternalRenderReceiver::kvnExternalRenderReceiver(const QString& queueId)
  : m_queueId(queueId), m_previous(g_current)
{
  g_current = this;
}

kvnExternalRenderReceiver::~kvnExternalRenderReceiver()
{
  if (g_current == this)
    g_current = m_previous;
}

kvnExternalRenderReceiver* kvnExternalRenderReceiver::current() { return g_current; }
