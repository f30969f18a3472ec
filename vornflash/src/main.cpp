int VornflashMain(int argc, char **argv);

int main(int argc, char **argv) {
    return VornflashMain(argc, argv);
}
