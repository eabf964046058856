/* This program displays the numbers between a starting and a stopping number, from large to small
or from small to large, stepping by an increment value. Each number is shown on its own line. */

#include<iostream.h>

void main()
{
	int starting;		// the number to start with
	int stopping;		// the number to stop at
	int increment;		// how much to step by each time

	// ask the user for the three values
	cout << "Please enter starting number" << endl;
	cin >> starting;
	cout << "Please enter stopping number" << endl;
	cin >> stopping;
	cout << "Please enter increment value" << endl;
	cin >> increment;

	cout << endl;		// print a blank line before the numbers

	// The if statement below chooses which of the two while loops runs.
	// Only one of them is used each time the program runs.

	// the stopping number is not above the starting number,
	// so we count down from large to small
	if (stopping <= starting)
	{
		while (starting >= stopping)		// repeat while starting is at least stopping
		{
			cout << starting << endl;	// show the current value
			starting = starting - increment;	// step down by the increment
		}
		// when the loop ends, every number has been shown
	}

	// otherwise the stopping number is above the starting number,
	// so we count up from small to large
	else
	{
		while (starting <= stopping)		// repeat while starting is at most stopping
		{
			cout << starting << endl;	// show the current value
			starting = starting + increment;	// step up by the increment
		}
		// when the loop ends, every number has been shown
	}
}
