// kvnMatPreviewServer <ignored> <queue id>: the material preview server.
#include "kvnMaterialsServerApp.h"

int main(int argc, char** argv)
{
  return kvnMaterialsServerMain(argc, argv);
}
