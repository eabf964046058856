// Search and Replace!
// The user picks a word of the sentence and a word to put in its place.

#include <string>
#include <iostream>
using namespace std;

void main()
{
	string sentence = "It will rain today";	// the sentence to change
	string search;		// the word to look for
	string replace;		// the word to put in its place
	string result;		// the new sentence
	int position;		// where the search word starts

	// show the sentence, then ask for the two words
	cout << endl;
	cout << sentence << endl;
	cout << "Enter search word" << endl;
	cin >> search;
	cout << "Enter replace word" << endl;
	cin >> replace;

	// find() gives string::npos when the search word does not occur; in the int position it is -1
	position = sentence.find(search);
	if (position == -1)
	{
		cout << "String not found.  Program will terminate" << endl;
		return;		// nothing to replace, so leave main now
	}

	/*
	Split the sentence into three parts:
	the part before the search word, the search word itself
	and the part after it. For each part we need its start
	and its length.
	*/
	int beforeStart = 0;				// the first part starts at the beginning
	int beforeLength = position;			// and ends where the search word starts
	int wordStart = position;			// the search word starts here
	int wordLength = search.length();		// and is this long
	int afterStart = wordStart + wordLength;		// the last part starts after the search word
	int afterLength = sentence.length() - afterStart;	// and runs to the end of the sentence

	// show the sentence as it was
	cout << endl;
	cout << "The original string is: " << sentence << endl;

	/*
	Build the new sentence: the part before the search word,
	then the replace word, then the part after the search word.
	The + operator joins strings together.
	*/
	result = sentence.substr(beforeStart, beforeLength) + replace + sentence.substr(afterStart, afterLength);

	// show the changed sentence
	cout << "The new string is: " << result << endl;
}
