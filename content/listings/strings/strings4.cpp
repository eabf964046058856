/* This program looks for a letter in a string
and displays the number of times the letter occurs. */

#include <iostream>
#include<string>
using namespace std;

void main()
{
	string sentence = "How are you feeling today?";	// the string to search
	string letter;		// the letter to look for, kept in a string
	int position;		// where the letter was found
	int count = 0;		// how many times the letter was found

	cout << sentence << endl << endl;
	cout << "Enter letter you want to find in string" << endl;
	cin >> letter;

	/*
	find() gives the position of the first match, or string::npos when the
	letter does not occur at all; stored in the int position, npos becomes -1.
	*/
	position = sentence.find(letter);

	if (position == -1)
	{
		cout << "Letter not found" << endl;
	}
	else
	{
		/*
		The letter was found at least once.
		Each pass of the loop counts one match and then
		keeps only the part of the string after it,
		so the next search finds the next match.
		*/
		while (position != -1)
		{
			count++;	// one more match

			/*
			Cut the string just after the letter:
			substr() with one value keeps everything
			from that position to the end of the string.
			*/
			sentence = sentence.substr(position + 1);

			/*
			Look for the letter again in what is left.
			When there is no more match, find() gives npos (-1 in position) and the loop ends.
			*/
			position = sentence.find(letter);
		}

		cout << endl;
		cout << "The letter " << letter << " was found " << count << " time(s) in the sentence" << endl;
	}
}
