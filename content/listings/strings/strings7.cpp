// This program displays the number of words in a sentence.
// The words are separated by single blanks.

#include <string>
#include <iostream>
using namespace std;

void main()
{
	string sentence = "one two three four five six seven";	// the sentence; it is cut up below
	string unchanged = sentence;	// a copy that stays as it is, to show at the end
	int position;			// where the next blank was found
	int words = 1;			// a sentence with no blank still has one word

	// an empty sentence has no words at all
	if (sentence.length() == 0)
	{
		cout << "Excuse me, no words entered!" << endl;
		return;		// nothing to count, so leave main now
	}

	// look for the first blank
	// find() gives string::npos when there is no blank; stored in the int position it is -1
	position = sentence.find(" ");

	/*
	Each blank separates two words, so every blank found means one word more.
	After counting, keep only the part of the sentence after the blank,
	and look for the next blank in what is left.
	*/
	while (position != -1)
	{
		words++;					// one more word
		sentence = sentence.substr(position + 1);	// cut the sentence after the blank
		position = sentence.find(" ");			// look for the next blank
	}

	// show the sentence as it was, with the number of words
	cout << endl;
	cout << "The sentence [ " << unchanged << " ] has " << words << " word(s) " << endl;
}
