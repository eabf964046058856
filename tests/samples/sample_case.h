// Case tables for the sample harness. Each topic group keeps its own
// tables in a .inc file next to this header.
#pragma once

#include <string>
#include <utility>
#include <vector>

// What every listing must look like on the page.
struct ListingFacts {
    std::string path;                  // below content/listings, e.g. "iterations/while1.cpp"
    int lines;                         // catalogued length; the file may differ by a few lines
    std::vector<std::string> includes; // the #include lines, exactly and in order
    bool usingStd;                     // has "using namespace std;"
};

// One scripted run of a listing.
struct SampleRun {
    std::string name;                  // shown when the run fails
    std::string path;                  // below content/listings
    std::string input;                 // fed to standard input
    std::vector<std::string> expect;   // must appear in standard output, in this order
    std::vector<std::string> absent = {};  // must not appear anywhere in standard output
    std::vector<std::pair<std::string, std::string>> filesBefore = {};  // made in the scratch folder first
    std::vector<std::pair<std::string, std::vector<std::string>>> filesAfter = {};  // file, fragments in order
};
