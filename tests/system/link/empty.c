/* The empty program that encode_only is measured against. */
int main(void) {
    return 0;
}
