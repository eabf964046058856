/*
	Copies the contents of one text file
	to another, with each line aligned
	left, right or centred.
	".txt" is added to both file names.
*/

#include <fstream>
#include <iostream>
#include <string>
using namespace std;

void main()
{
	// Longest line we can read
	const int MAX_LINE = 255;

	// Variables
	char line[MAX_LINE];	// one line of input
	string inName;		// input file name
	string outName;		// output file name
	char align;		// 'l', 'r' or 'c'
	string padding;		// blanks before a line
	int blanks;		// how many blanks
	int length;		// length of the line
	int count = 0;		// lines copied

	ifstream inFile;	// the file we read
	ofstream outFile;	// the file we write

	// Show the title and a hint
	cout << "File Example" << endl;
	cout << "------------" << endl;
	cout << "For best results, make sure no line is longer than 80-90 characters" << endl;
	cout << endl;

	// Ask for the file names, adding ".txt"
	cout << "Enter the name of the input file: ";
	cin >> inName;
	inName = inName + ".txt";

	cout << "Enter the name of the output file: ";
	cin >> outName;
	outName = outName + ".txt";

	// Ask how to align the text
	cout << "Align left, right or centre? (l/r/c): ";
	cin >> align;

	// Open the input file.  open() wants a
	// C string: c_str() makes one.
	inFile.open(inName.c_str());

	// If it failed, say so and stop
	if (inFile.fail())
	{
		cout << "*** Cannot open [" << inName << "] ***" << endl;
		return;
	}

	// Open (or create) the output file
	outFile.open(outName.c_str());

	if (outFile.fail())
	{
		cout << "*** Cannot open [" << outName << "] ***" << endl;
		return;
	}

	// The copied lines go between two rules
	cout << "------------" << endl;

	/*
	getline() reads one line into the buffer.
	At the end of the file it fails, and the
	loop stops.
	*/
	while (inFile.getline(line, MAX_LINE))
	{
		// Find the length of the line
		length = string(line).length();

		// How many blanks go in front?
		if (align == 'r')
		{
			// push it to the right edge
			blanks = 80 - length;
		}
		else if (align == 'c')
		{
			// half as many centres it
			blanks = (80 - length) / 2;
		}
		else
		{
			// left: no blanks at all
			blanks = 0;
		}

		// A very long line gets none
		if (blanks < 0)
			blanks = 0;

		// Make a string of that many blanks
		padding = string(blanks, ' ');

		// Show the line and write it out
		cout << padding << line << endl;
		outFile << padding << line << endl;

		// Count the line
		count++;
	}

	// Rule after the copied lines
	cout << "------------" << endl;

	// Close both files
	inFile.close();
	outFile.close();

	// Report the count
	cout << "There were " << count << " lines copied." << endl;
}
