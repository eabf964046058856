// This program displays a pattern using for loops.
// The pattern looks like a checkerboard made of stars,
// about as wide and as high as the number entered.
// For example, the number 4 gives this pattern:
//	* * 
//	 * *
//	* * 
//	 * *
// Try it with an odd number too, such as 5.

#include <iostream.h>

void main()
{
	int number;		// the size of the pattern entered by the user
	int n;			// counts the stars on one line
	int backup;		// keeps a copy of the stars per line
	int rows;		// counts the pairs of rows still to print

	// ask the user for the size of the pattern
	cout << "Enter number (dimensions of pattern)" << endl;
	cin >> number;

	// a number of 0 or less gives no pattern at all,
	// because the loops below do not run even once

	/*
	Each line shows a star and a blank for every two places,
	so the number is halved to get the number of stars per line.
	An odd number cannot be halved evenly, so an odd number
	is first made even by adding 1 to it.
	For example, 5 becomes 6, and half of 6 is 3 stars per line.
	*/

	// the % operator gives the remainder of a division:
	// the remainder of a division by 2 is 1 for an odd number
	// and 0 for an even number
	if (number % 2 == 1)
	{
		number = number + 1;	// make the number even
	}

	number = number / 2;	// the number of stars per line
	backup = number;	// remember it, because the for loops count n down to 0
	rows = number;		// the rows are printed in pairs, so this many pairs

	/*
	The outer while loop prints the pattern two rows at a time.
	Inside it, each row is printed by a for loop.
	A loop inside another loop is called a nested loop.
	*/
	while (rows > 0)
	{
		n = backup;	// restore the number of stars for this row

		// The first row of a pair starts with a star.
		// The start part of this for loop does nothing: n already
		// has its value, copied from backup just above.
		// The loop counts n down and prints one cell each time.
		for (n; n>0; n--)
		{
			cout << "* ";	// a star followed by a blank
		}
		cout << endl;	// end the first row

		n = backup;	// n is 0 now, so restore the number of stars again

		// The second row of a pair starts with a blank,
		// so the stars fall between the stars of the row above.
		for (n; n>0; n--)
		{
			cout << " *";	// a blank followed by a star
		}
		cout << endl;	// end the second row

		rows--;		// one pair of rows less to print
	}

	// the pattern is complete
	cout << endl;
}
