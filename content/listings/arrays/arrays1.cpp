/*
	Uses arrays to display bar charts for a sample election program.

	The user enters the number of votes of each candidate and then
	the name of each candidate. The program draws a bar with one star
	for every vote, followed by the number of votes. For example,
	a candidate called Smith with 4 votes is shown as:

		Smith    **** 4

	Four arrays of the same size are used side by side (parallel
	arrays): element i of every array belongs to candidate i.
*/

#include <iostream>
#include <string>
using namespace std;

void main()
{
	const int MAX_N=10;         // number of candidates; a constant can size an array

	int votes[MAX_N];           // the votes of each candidate
	string names[MAX_N];        // the name of each candidate
	string bars[MAX_N];         // the bar of stars of each candidate
	// Backup copy of the votes. It is needed because drawing a bar
	// counts the votes down to 0, and like the constant MAX_N the
	// vote counts must not be changed: the copy is counted down instead.
	int backup[MAX_N];

	cout << "There are currently " << MAX_N << " candidates" << endl << endl;

	// clear the vote counts
	for (int i=0; i<MAX_N; i++)
	{
		votes[i] = 0;
	}

	// read the number of votes of each candidate;
	// i+1 is shown so that the user sees 1 as the first number, not 0
	for (int i=0; i<MAX_N; i++)
	{
		cout << "Enter Number " << i+1 << endl;
		cin >> votes[i];
		backup[i] = votes[i];
	}

	// read the name of each candidate (one word)
	for (int i=0; i<MAX_N; i++)
	{
		cout << "Enter Name " << i+1 << endl;
		cin >> names[i];
	}

	// build the bars: a blank, then one star for every vote
	for (int i=0; i<MAX_N; i++)
	{
		bars[i] = " ";
		while (backup[i] > 0)
		{
			bars[i] += "*";     // add one star to the end of the bar
			backup[i]--;        // count the copy down, the votes stay as entered
		}
	}

	// show the chart: name, bar and number of votes on one line
	cout << endl;
	cout << "\t" << "Election Results" << "\t" << endl << endl;
	for (int i=0; i<MAX_N; i++)
	{
		cout << names[i] << "\t" << bars[i] << " " << votes[i] << endl;
	}
}
