/*
 * empty_main.c - the startup-only program: what qr_only.c costs without the
 * encoder, the baseline of the flash figure.
 */
int main(void) {
    return 0;
}
