/*
	This program writes the contents of a struct variable to a text file.
	Each member of the structure goes on a line of its own.
*/

#include<iostream>
#include<string>
#include<fstream>
using namespace std;

/*
	NOTE: Before running this program, create a text file named 'file1'
	in the same directory as the program, or change the name below to
	the name of a file of your own.
*/
string filename = "file1.txt";

// A structure describing a person.  The variable person is declared
// in the same statement, straight after the closing brace.
struct profile
{
	string name;	// the person's full name
	int age;	// the age in years
	string email;	// the email address
	string phone;	// the phone number
} person;

/*
	WriteRecords opens the file for output and writes each
	member of person to it, one per line.
*/
void WriteRecords()
{
	ofstream outFile;

	// open() needs a C string, which c_str() provides
	outFile.open(filename.c_str());

	// Stop here if the file could not be opened
	if (outFile.fail())
	{
		cout << "Process Failed!" << endl;
		return;
	}

	// Write the members, one per line
	outFile << person.name << endl;
	outFile << person.age << endl;
	outFile << person.email << endl;
	outFile << person.phone << endl;

	cout << "Changes written to file" << endl;
	outFile.close();
}

void main()
{
	// Fill in each member of person; getline lets the name contain blanks
	cout << "Enter your name ";
	getline(cin, person.name);
	cout << "Enter your age ";
	cin >> person.age;
	cout << "Enter your email address ";
	cin >> person.email;
	cout << "Enter phone number ";
	cin >> person.phone;

	WriteRecords();
}
