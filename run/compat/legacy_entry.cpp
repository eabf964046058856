// Real entry point for a sample listing compiled with legacy_main.h.
void tavrin_sample_main();

int main()
{
    tavrin_sample_main();
    return 0;
}
