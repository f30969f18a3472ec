#include "trevin_app.h"

int main(int argc, char **argv) {
    return TrevinMain(argc, argv);
}
