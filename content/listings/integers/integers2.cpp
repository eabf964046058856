// A simple calculator
// The user enters two numbers and the operation to carry out
// on them: multiply, divide, add or subtract.

#include <iostream.h>

void main()
{
	// double is used because the numbers may contain decimal points
	double first;
	double second;
	double answer;
	char operation;         // one of the characters * / + -

	cout << "Enter first number" << endl;
	cin >> first;
	cout << "Enter operation (* / + -)" << endl;
	cin >> operation;
	cout << "Enter second number" << endl;
	cin >> second;

	// work out the answer for the operator that was entered
	if (operation == '*')
		answer = first * second;
	else if (operation == '/')
		answer = first / second;
	else if (operation == '+')
		answer = first + second;
	else if (operation == '-')
		answer = first - second;
	else
	{
		cout << "You did not enter a valid operator!" << endl;
		return;             // leave main: there is no answer to show
	}

	cout.precision(10);     // show at most 10 significant digits
	cout << "The result is: " << answer << endl;
}
