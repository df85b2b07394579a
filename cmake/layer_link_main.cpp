// Entry point of the layer link checks: each check links one layer's whole archive with only the
// layers below it, so an unresolved call into a higher layer fails the build.
int main() {
    return 0;
}
