/*
This program displays the numbers between a starting and a stopping number,
from large to small or from small to large, stepping by an increment value.
Each number is shown on its own line.
This task was also done with a while loop. Here it is done with for loops,
which do the same work but are shorter to write.
*/

#include<iostream.h>

void main()
{
	int starting;		// the number to start with
	int stopping;		// the number to stop at
	int increment;		// how much to step by each time

	// ask the user for the three values
	cout << "Enter Starting Number" << endl;
	cin >> starting;
	cout << "Enter Stopping Number" << endl;
	cin >> stopping;
	cout << "Enter Increment Value" << endl;
	cin >> increment;

	cout << endl;		// print a blank line before the numbers

	/* A for loop header has three parts, separated by semicolons:
	a) the start: a loop variable is declared and given its first value
	b) the test: the loop repeats as long as this is true
	c) the step: this is done after each pass through the loop */

	if (stopping <= starting)
	{
		// count down from large to small
		for (int i=starting; i>=stopping; i=i-increment)
		{
			cout << i << endl;
		}
	}
	else
	{
		// count up from small to large
		for (int i=starting; i<=stopping; i=i+increment)
		{
			cout << i << endl;
		}
	}
}
