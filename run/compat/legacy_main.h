// Force-included before every sample listing. The listings declare their
// entry point as `void main()`, which a current compiler refuses; the macro
// renames it, and legacy_entry.cpp supplies the real `int main`.
#pragma once
#define main tavrin_sample_main
