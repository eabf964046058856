// Force-included, after the standard headers, into a listing that declares
// `void main()`, which a current compiler refuses. The real entry point
// below calls the listing's main, which the macro renames; a bare
// `return;` in it is then simply a return from a void function. Being
// force-included, this file shifts no line of the listing.
#pragma once
void tavrin_legacy_main();
int main()
{
    tavrin_legacy_main();
    return 0;
}
#define main tavrin_legacy_main
