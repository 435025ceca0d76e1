// Started without arguments from the folder that holds data/.
#include "app/app.h"

int main() { return appMain(); }
